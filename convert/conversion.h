// The conversion pass and its report, with the figures they share.
#pragma once

#include <cstdint>

// Figures of the last pass: characters examined, lines read, source size in bytes.
extern std::int32_t CharCounter;
extern std::int32_t LineCounter;
extern std::int32_t SourceSize;

// One whole pass each: the prompts, the conversion, both files closed.
void EncryptFile();
void DecryptFile();

std::int32_t CountCharacter();
std::int32_t CountLine();
// The length in bytes of the file open on channel 1.
std::int32_t SourceFileSize();
// The running count of characters, at row 18, column 62.
void ShowProgress();

// The report of the pass just made, held for ten seconds or until a key.
void ShowReport();
