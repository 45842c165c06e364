// A soundfont file read in blocks of 64 KB with pread: FluidSynth parses a file of thousands of small
// records, each one a read of a few bytes, and reads its samples as large runs, which go straight to it.
#include "platform/linux/soundfont_reads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace platform {
namespace {

constexpr std::int64_t kBlock = 64 * 1024;

struct BlockFile {
  int descriptor = -1;
  std::int64_t size = 0;
  std::int64_t at = 0;           // where the next read starts
  std::int64_t blockStart = 0;   // where the block held starts in the file
  std::int64_t blockLength = 0;  // how much of it is held
  std::unique_ptr<std::uint8_t[]> block;
};

// Reads all of `count` bytes at `offset`; answers whether they all came.
bool ReadFully(int descriptor, void* into, std::int64_t count, std::int64_t offset) {
  auto* bytes = static_cast<std::uint8_t*>(into);
  while (count > 0) {
    const ssize_t got = pread(descriptor, bytes, static_cast<std::size_t>(count), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    count -= got;
    offset += got;
  }
  return true;
}

void* Open(const char* path) {
  const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat status {};
  auto* file = new (std::nothrow) BlockFile;
  std::uint8_t* block = file ? new (std::nothrow) std::uint8_t[kBlock] : nullptr;
  if (!file || !block || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    delete[] block;
    delete file;
    ::close(descriptor);
    return nullptr;
  }
  file->descriptor = descriptor;
  file->size = status.st_size;
  file->block.reset(block);
  return file;
}

int Read(void* into, fluid_long_long_t count, void* handle) {
  auto& file = *static_cast<BlockFile*>(handle);
  if (count < 0 || count > file.size - file.at) return FLUID_FAILED;
  auto* bytes = static_cast<std::uint8_t*>(into);
  while (count > 0) {
    const std::int64_t inBlock = file.at - file.blockStart;
    if (inBlock >= 0 && inBlock < file.blockLength) {
      const std::int64_t part = std::min<std::int64_t>(count, file.blockLength - inBlock);
      std::memcpy(bytes, file.block.get() + inBlock, static_cast<std::size_t>(part));
      bytes += part;
      count -= part;
      file.at += part;
      continue;
    }
    // A run as large as a block (the samples) goes straight to where it is wanted.
    if (count >= kBlock) {
      if (!ReadFully(file.descriptor, bytes, count, file.at)) return FLUID_FAILED;
      file.at += count;
      return FLUID_OK;
    }
    file.blockStart = file.at;
    file.blockLength = std::min(kBlock, file.size - file.at);
    if (!ReadFully(file.descriptor, file.block.get(), file.blockLength, file.blockStart)) {
      file.blockLength = 0;
      return FLUID_FAILED;
    }
  }
  return FLUID_OK;
}

int Seek(void* handle, fluid_long_long_t offset, int origin) {
  auto& file = *static_cast<BlockFile*>(handle);
  std::int64_t to = offset;
  if (origin == SEEK_CUR) to += file.at;
  if (origin == SEEK_END) to += file.size;
  if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return FLUID_FAILED;
  if (to < 0 || to > file.size) return FLUID_FAILED;
  file.at = to;
  return FLUID_OK;
}

fluid_long_long_t Tell(void* handle) { return static_cast<BlockFile*>(handle)->at; }

int Close(void* handle) {
  auto* file = static_cast<BlockFile*>(handle);
  const int closed = ::close(file->descriptor);
  delete file;
  return closed == 0 ? FLUID_OK : FLUID_FAILED;
}

}  // namespace

const SoundFontReads& BlockSoundFontReads() {
  static constexpr SoundFontReads reads{&Open, &Read, &Seek, &Tell, &Close};
  return reads;
}

}  // namespace platform
