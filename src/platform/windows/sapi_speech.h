// Speech on Windows through SAPI 5, opened from a chosen voice class so that tests can make it fail.
#pragma once

#include <windows.h>

#include <memory>

#include "platform/speech.h"

namespace platform {

// SAPI's voice of this class; silence and one diagnostic line when it cannot be created or has no voice.
std::unique_ptr<Speech> OpenSapiSpeech(const CLSID& voiceClass);
// The class of SAPI's standard voice object, SpVoice.
const CLSID& StandardVoiceClass();

}  // namespace platform
