// The substitution cipher: one fixed table enciphers every file, its inverse deciphers it.
#pragma once

// The 87 bytes that enciphering changes: LF, CR, the blank, 33 to 64, A to Z
// and a to z. Each is paired with one image in 128 to 254, so an enciphered
// line holds no control character, no plain text and no byte 255.
// Both tables give a byte itself outside the set they change.
extern const unsigned char EncipherTable[256];
extern const unsigned char DecipherTable[256];

// The image of a domain byte; every other byte unchanged. Inline, so that the
// conversion's loop over a line is a plain table look-up per byte.
inline unsigned char EncipherCharacter(unsigned char character) { return EncipherTable[character]; }
// The domain byte of an image; every other byte unchanged.
inline unsigned char DecipherCharacter(unsigned char character) { return DecipherTable[character]; }
