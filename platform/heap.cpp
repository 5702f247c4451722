#include "platform/heap.h"

#include "platform/system.h"

// A free block holds, in its first paragraph, the next free block's
// paragraph (or NoBlock) and its own size in paragraphs. The list is kept
// in address order so that released neighbours merge.
static constexpr uint16_t NoBlock = 0xFFFF;
static constexpr uint16_t NextField = 0;
static constexpr uint16_t SizeField = 2;

static uint16_t FirstFree;  // NoBlock when the heap is full

static uint16_t Next(uint16_t p) { return ReadHeapWord(p, NextField); }
static uint16_t Size(uint16_t p) { return ReadHeapWord(p, SizeField); }
static void SetFree(uint16_t p, uint16_t next, uint16_t size) {
  WriteHeapWord(p, NextField, next);
  WriteHeapWord(p, SizeField, size);
}
static void Link(uint16_t previous, uint16_t p) {
  if (previous == NoBlock) {
    FirstFree = p;
  } else {
    WriteHeapWord(previous, NextField, p);
  }
}
static uint16_t Paragraphs(uint16_t bytes) { return (uint16_t)((bytes + 15u) >> 4); }

void StartHeap() {
  uint16_t total = SystemHeapParagraphs();
  if (total == NoBlock) total = NoBlock - 1;  // keep NoBlock free as the list's end mark
  FirstFree = NoBlock;
  if (total > 0) {
    FirstFree = 0;
    SetFree(0, NoBlock, total);
  }
}

int32_t LargestFreeBlock() {
  uint16_t largest = 0;
  for (uint16_t p = FirstFree; p != NoBlock; p = Next(p)) {
    if (Size(p) > largest) largest = Size(p);
  }
  return (int32_t)largest * 16;
}

BlockHandle AllocateBlock(uint16_t size) {
  uint16_t need = Paragraphs(size);
  if (need == 0) need = 1;
  uint16_t previous = NoBlock;
  for (uint16_t p = FirstFree; p != NoBlock; previous = p, p = Next(p)) {
    uint16_t have = Size(p);
    if (have < need) continue;
    if (have == need) {
      Link(previous, Next(p));
    } else {
      uint16_t rest = (uint16_t)(p + need);
      SetFree(rest, Next(p), (uint16_t)(have - need));
      Link(previous, rest);
    }
    return (BlockHandle)(p + 1);
  }
  return 0;
}

void ReleaseBlock(BlockHandle block, uint16_t size) {
  if (block == 0) return;
  uint16_t p = (uint16_t)(block - 1);
  uint16_t count = Paragraphs(size);
  if (count == 0) count = 1;
  uint16_t previous = NoBlock;
  uint16_t next = FirstFree;
  while (next != NoBlock && next < p) {
    previous = next;
    next = Next(next);
  }
  // Merge with the following free block, then with the preceding one.
  if (next != NoBlock && (uint16_t)(p + count) == next) {
    count = (uint16_t)(count + Size(next));
    next = Next(next);
  }
  if (previous != NoBlock && (uint16_t)(previous + Size(previous)) == p) {
    SetFree(previous, next, (uint16_t)(Size(previous) + count));
    return;
  }
  SetFree(p, next, count);
  Link(previous, p);
}

void CopyToBlock(BlockHandle block, const uint8_t* source, uint16_t count) {
  CopyToHeap((uint16_t)(block - 1), source, count);
}

void CopyFromBlock(BlockHandle block, uint16_t offset, uint8_t* target, uint16_t count) {
  CopyFromHeap((uint16_t)(block - 1), offset, target, count);
}
