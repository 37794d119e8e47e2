#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dictee/modele.h"

namespace ostrel {

// The language code of a language text: the part before its first "-" or "_", in lower case
// ("fr-FR" gives "fr").
std::string code_langue(std::string_view langue);

// Recognition threads for a system that reports `processeurs` logical processors (0: unknown).
int fils_transcription(unsigned processeurs);

// The text of 16 kHz mono samples in the given language (whisper.cpp's greedy strategy), trimmed
// of white space; nothing when whisper.cpp fails. A code holding a NUL character cannot reach
// whisper.cpp as a language and is such a failure: the dictation then ends with no text.
std::optional<std::string> transcrire(const Modele& modele, std::span<const float> echantillons, std::string_view code);

}  // namespace ostrel
