// Speech on Windows through SAPI 5, opened from a chosen voice class or maker so that tests can make it
// fail or hang.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "platform/speech.h"

struct ISpVoice;

namespace platform {

// Makes the voice on the speech thread, with COM set up there; nothing when there is none, having said
// why in the log.
using SapiVoiceMaker = std::function<ISpVoice*()>;

// SAPI's voice of this class; silence and one diagnostic line when it cannot be created or has no voice.
std::unique_ptr<Speech> OpenSapiSpeech(const CLSID& voiceClass);
// The voice the maker makes, spoken to from its own thread as the system's is.
std::unique_ptr<Speech> OpenSapiSpeech(SapiVoiceMaker makeVoice);
// The class of SAPI's standard voice object, SpVoice.
const CLSID& StandardVoiceClass();

}  // namespace platform
