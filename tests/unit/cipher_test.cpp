// The substitution cipher: the fixed table pinned byte for byte, and its properties over every byte.
#include "convert/cipher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

// The bytes enciphering changes, written out independently of the table.
bool InDomain(int c) { return c == 10 || c == 13 || (c >= 32 && c <= 90) || (c >= 97 && c <= 122); }

// The domain in byte order: LF, CR, the blank to Z, a to z.
std::string DomainLine() {
  std::string line;
  for (int c = 0; c < 256; ++c) {
    if (InDomain(c)) line += static_cast<char>(c);
  }
  return line;
}

std::string Encipher(std::string line) {
  for (char& c : line) c = static_cast<char>(EncipherCharacter(static_cast<unsigned char>(c)));
  return line;
}

std::string Decipher(std::string line) {
  for (char& c : line) c = static_cast<char>(DecipherCharacter(static_cast<unsigned char>(c)));
  return line;
}

// Every file ever enciphered depends on these bytes: the line of all 87 domain
// bytes, LF, CR, the blank to Z and a to z, enciphered.
const unsigned char PinnedImages[] = {
    0xF5, 0x85, 0xBF, 0xF7, 0xB5, 0xED, 0xAF, 0xD5, 0xB0, 0xF2, 0x9E, 0xD9,
    0x90, 0xE2, 0x94, 0xAE, 0xEB, 0xD1, 0x86, 0xB6, 0x9B, 0xB9, 0xDE, 0xFD,
    0xA7, 0x84, 0xBD, 0x8D, 0xB4, 0xD2, 0xA8, 0xC1, 0xF8, 0x97, 0xF9, 0xBB,
    0xEC, 0x8B, 0xDF, 0xAD, 0x95, 0xF3, 0x92, 0xC7, 0xFA, 0xA4, 0x87, 0xC2,
    0xE6, 0xA6, 0xE0, 0x96, 0xD7, 0x8C, 0xFB, 0x89, 0xC4, 0xEE, 0xB3, 0xE7,
    0xBE, 0xA0, 0xBA, 0x9F, 0xF0, 0xC9, 0xA5, 0x80, 0xCF, 0x83, 0xAC, 0xE9,
    0xD0, 0xA2, 0xDB, 0xB7, 0xD4, 0xF4, 0xB1, 0x81, 0xAA, 0xE5, 0xB8, 0xD6,
    0x9C, 0xCC, 0x93,
};

TEST(Cipher, TableIsPinnedByTheDomainLine) {
  const std::string domain = DomainLine();
  ASSERT_EQ(domain.size(), 87u);
  ASSERT_EQ(sizeof PinnedImages, 87u);
  const std::string expected(reinterpret_cast<const char*>(PinnedImages), sizeof PinnedImages);
  EXPECT_EQ(Encipher(domain), expected);
  EXPECT_EQ(Decipher(expected), domain);
}

TEST(Cipher, EncipheringChangesExactlyTheDomainOntoDistinctImagesIn128To254) {
  std::set<int> images;
  for (int c = 0; c < 256; ++c) {
    const int e = EncipherCharacter(static_cast<unsigned char>(c));
    EXPECT_EQ(e, EncipherTable[c]) << c;
    if (InDomain(c)) {
      EXPECT_GE(e, 128) << c;
      EXPECT_LE(e, 254) << c;
      images.insert(e);
    } else {
      EXPECT_EQ(e, c) << "a byte outside the domain is left as it is: " << c;
    }
  }
  EXPECT_EQ(images.size(), 87u) << "one to one";
}

TEST(Cipher, DecipheringChangesExactlyTheImagesBackAndBothAreIdempotent) {
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    const unsigned char e = EncipherCharacter(b);
    const unsigned char d = DecipherCharacter(b);
    EXPECT_EQ(d, DecipherTable[c]) << c;
    const bool isImage = c >= 128 && InDomain(d);
    if (isImage) {
      EXPECT_EQ(EncipherCharacter(d), b) << c;
    } else {
      EXPECT_EQ(d, b) << "a byte outside the image set is left as it is: " << c;
    }
    if (InDomain(c)) {
      EXPECT_EQ(DecipherCharacter(e), b) << c;
    }
    EXPECT_EQ(EncipherCharacter(e), e) << "enciphering twice is enciphering once: " << c;
    EXPECT_EQ(DecipherCharacter(d), d) << "deciphering twice is deciphering once: " << c;
    // Only a source byte that is itself an image fails to come back.
    EXPECT_EQ(DecipherCharacter(e) == b, !isImage) << c;
  }
}

TEST(Cipher, NeighbouringCharactersGetImagesFarApart) {
  const std::string domain = DomainLine();
  for (std::size_t i = 1; i < domain.size(); ++i) {
    const int gap = std::abs(EncipherCharacter(static_cast<unsigned char>(domain[i])) -
                             EncipherCharacter(static_cast<unsigned char>(domain[i - 1])));
    EXPECT_GE(gap, 16) << "images of " << int(domain[i - 1]) << " and " << int(domain[i]);
  }
}

TEST(Cipher, PlainTextBecomesNoTextAndComesBackWhole) {
  const std::string text = "Dear Bob, meet me at 10:45 [gate #3] {bring ~ & ^_^} | \\ `ok`?";
  const std::string enciphered = Encipher(text);
  ASSERT_EQ(enciphered.size(), text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(enciphered[i]);
    const bool passesThrough = std::string("[]\\^_`{}|~").find(text[i]) != std::string::npos;
    if (passesThrough) {
      EXPECT_EQ(enciphered[i], text[i]);
    } else {
      EXPECT_GE(c, 128) << "at " << i;
    }
  }
  EXPECT_EQ(Decipher(enciphered), text);
}

}  // namespace
