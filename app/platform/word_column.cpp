/*
 * Keeps each record's word in a 32-bit vector until a word appears that does not survive sign
 * extension from 32 bits; one copy then moves them all into a 64-bit vector. Presence lives in a
 * separate bit vector, 64 records a word, and an absent record stores 0. Every mutator widens
 * first if needed, then writes the words, then the bits, keeping FBits at exactly (FSize + 63) /
 * 64 words with the unused high bits of the last one clear.
 */
#include "app/platform/word_column.h"

#include <algorithm>

#include "app/platform/large_pages.h"

namespace quillfer {

bool TWordColumn::AnyPresent() const {
  return std::any_of(FBits.begin(), FBits.end(), [](quint64 bits) { return bits != 0; });
}

void TWordColumn::Reserve(size_t records) {
  // Remembered so that Widen reserves the same room in the 64-bit vector.
  FReserved = std::max(FReserved, records);
  if (FWide) {
    FWords.reserve(records);
    AdviseLarge(FWords);
  } else {
    FNarrow.reserve(records);
    AdviseLarge(FNarrow);
  }
  // Example: 100 records take (100 + 63) / 64 = 2 words.
  FBits.reserve((records + 63) / 64);
}

void TWordColumn::Widen() {
  std::vector<quint64> words;
  words.reserve(std::max(FReserved, FNarrow.capacity()));
  AdviseLarge(words);
  for (const quint32 w : FNarrow)
    words.push_back(static_cast<quint64>(static_cast<qint64>(static_cast<qint32>(w))));
  FWords = std::move(words);
  // Swapped with an empty vector so its memory is freed, which clear would keep.
  std::vector<quint32>().swap(FNarrow);
  FWide = true;
}

void TWordColumn::SetBit(size_t record, bool present) {
  const quint64 bit = quint64(1) << (record % 64);
  if (present)
    FBits[record / 64] |= bit;
  else
    FBits[record / 64] &= ~bit;
}

void TWordColumn::Append(bool present, quint64 word) {
  // Absent values are stored as 0, so they never force widening.
  if (!present) word = 0;
  if (!FWide && !Narrow(word)) Widen();
  if (FWide)
    FWords.push_back(word);
  else
    FNarrow.push_back(static_cast<quint32>(word));
  // A record whose index is a multiple of 64 starts a new bits word, for example record 64.
  if (FSize % 64 == 0) FBits.push_back(0);
  SetBit(FSize++, present);
}

void TWordColumn::Append(size_t records, bool present, quint64 word) {
  if (!present) word = 0;
  if (!FWide && !Narrow(word)) Widen();
  if (FWide)
    FWords.insert(FWords.end(), records, word);
  else
    FNarrow.insert(FNarrow.end(), records, static_cast<quint32>(word));
  FBits.resize((FSize + records + 63) / 64, 0);
  for (size_t r = 0; r < records; ++r) SetBit(FSize++, present);
}

void TWordColumn::Append(const TWordColumn& from, size_t first, size_t end) {
  // A wide source is scanned only until one of its words does not fit; if none does, this column
  // stays narrow and the copy below truncates words that all fit.
  if (!FWide && from.FWide) {
    for (size_t r = first; r < end && !FWide; ++r)
      if (!Narrow(from.FWords[r])) Widen();
  }
  if (FWide == from.FWide) {
    if (FWide)
      FWords.insert(FWords.end(), from.FWords.begin() + static_cast<std::ptrdiff_t>(first),
                    from.FWords.begin() + static_cast<std::ptrdiff_t>(end));
    else
      FNarrow.insert(FNarrow.end(), from.FNarrow.begin() + static_cast<std::ptrdiff_t>(first),
                     from.FNarrow.begin() + static_cast<std::ptrdiff_t>(end));
  } else {
    for (size_t r = first; r < end; ++r) {
      if (FWide)
        FWords.push_back(from[r]);
      else
        FNarrow.push_back(static_cast<quint32>(from[r]));
    }
  }
  FBits.resize((FSize + (end - first) + 63) / 64, 0);
  for (size_t r = first; r < end; ++r) SetBit(FSize++, from.Present(r));
}

void TWordColumn::Set(size_t record, bool present, quint64 word) {
  if (!present) word = 0;
  if (!FWide && !Narrow(word)) Widen();
  if (FWide)
    FWords[record] = word;
  else
    FNarrow[record] = static_cast<quint32>(word);
  SetBit(record, present);
}

void TWordColumn::Erase(size_t record) {
  const auto at = static_cast<std::ptrdiff_t>(record);
  if (FWide)
    FWords.erase(FWords.begin() + at);
  else
    FNarrow.erase(FNarrow.begin() + at);
  // The bits above the record move down by one, each word taking the lowest bit of the next.
  size_t w = record / 64;
  // Example: erasing record 70 gives w = 1 and below = 0x3F, which keeps records 64 to 69 and
  // shifts those above down.
  const quint64 below = (quint64(1) << (record % 64)) - 1;
  FBits[w] = (FBits[w] & below) | ((FBits[w] >> 1) & ~below);
  for (; w + 1 < FBits.size(); ++w) {
    FBits[w] |= (FBits[w + 1] & 1) << 63;
    FBits[w + 1] >>= 1;
  }
  --FSize;
  // The last word is dropped once empty, or masked so the bit shifted past the end stays clear.
  if (FSize % 64 == 0)
    FBits.pop_back();
  else
    FBits.back() &= (quint64(1) << (FSize % 64)) - 1;
}

void TWordColumn::Assign(size_t records, bool present, quint64 word) {
  // Returns to the narrow form even if the column was wide.
  FWide = false;
  FSize = 0;
  FNarrow.clear();
  FWords.clear();
  FBits.clear();
  Append(records, present, word);
}

}  // namespace quillfer
