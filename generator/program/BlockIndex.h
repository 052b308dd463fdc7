#pragma once
// Open-addressing index of the program's blocks: one flat table, no allocation per entry, so that
// lookups stay cheap however many blocks a run creates. The first block inserted for a key wins.
#include <cstdint>
#include <vector>

struct TUsedIO;

template <typename TMatch>
class TBlockIndex {
 public:
  template <typename TKey>
  TUsedIO* Find(uint64_t hash, const TKey& key) const {
    if (FSlots.empty()) return nullptr;
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const TSlot& s = FSlots[i];
      if (!s.Block) return nullptr;
      if (s.Hash == static_cast<uint32_t>(hash) && TMatch()(*s.Block, key)) return s.Block;
    }
  }

  template <typename TKey>
  void Insert(uint64_t hash, const TKey& key, TUsedIO* block) {
    if ((FCount + 1) * 4 > FSlots.size() * 3) Grow(FSlots.empty() ? 64 : FSlots.size() * 2);
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      TSlot& s = FSlots[i];
      if (!s.Block) {
        s = {static_cast<uint32_t>(hash), block};
        ++FCount;
        return;
      }
      if (s.Hash == static_cast<uint32_t>(hash) && TMatch()(*s.Block, key)) return;
    }
  }

  void Reserve(std::size_t entries) {
    std::size_t size = 64;
    while (size * 3 < entries * 4) size *= 2;
    if (size > FSlots.size()) Grow(size);
  }

  void Clear() {
    FSlots.clear();
    FCount = 0;
  }

 private:
  struct TSlot {
    uint32_t Hash = 0;  // low half of the full hash, which also picks the home slot
    TUsedIO* Block = nullptr;
  };

  void Grow(std::size_t size) {
    std::vector<TSlot> old = std::move(FSlots);
    FSlots.assign(size, TSlot{});
    const std::size_t mask = size - 1;
    for (const TSlot& s : old) {
      if (!s.Block) continue;
      std::size_t i = s.Hash & mask;
      while (FSlots[i].Block) i = (i + 1) & mask;
      FSlots[i] = s;
    }
  }

  std::vector<TSlot> FSlots;
  std::size_t FCount = 0;
};
