/*
 * Checks the heap through its largest free block and the handles it gives. Memory is handed out in
 * 16-byte paragraphs, handles lie as far apart as the blocks do in paragraphs, and 0 means nothing
 * fitted. A block is released with the size it was allocated with.
 */
#include "platform/heap.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_machine.h"

TEST(Heap, LargestFreeBlockIsTheArenaInWholeParagraphs) {
  struct Case {
    uint32_t arena;
    int32_t largest;
  } cases[] = {{0, 0}, {15, 0}, {16, 16}, {100, 96}, {655360, 655360}, {2000000, 65534 * 16}};
  // The last arena is capped at 65534 paragraphs, 1048544 bytes.
  for (const Case& c : cases) {
    TestMachine t(c.arena);
    t.RunProcedure([&] {
      StartHeap();
      EXPECT_EQ(LargestFreeBlock(), c.largest) << c.arena;
    });
  }
}

TEST(Heap, BlocksTakeWholeParagraphsAndFailWhenNothingFits) {
  TestMachine t(160);
  t.RunProcedure([] {
    StartHeap();
    BlockHandle a = AllocateBlock(1);
    BlockHandle b = AllocateBlock(17);
    BlockHandle c = AllocateBlock(81);
    EXPECT_NE(a, 0);
    EXPECT_EQ(b - a, 1);
    EXPECT_EQ(c - b, 2);
    // 1, 17 and 81 bytes take 1, 2 and 6 paragraphs. The 16 bytes left cannot hold another 17.
    EXPECT_EQ(LargestFreeBlock(), 160 - 16 - 32 - 96);
    EXPECT_EQ(AllocateBlock(17), 0);
    uint8_t in[17] = {17, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    uint8_t out[17] = {};
    CopyToBlock(b, in, 17);
    CopyFromBlock(b, 0, out, 17);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 17), std::vector<uint8_t>(in, in + 17));
  });
}

TEST(Heap, ReleasedBlocksMergeInAnyOrder) {
  const int orders[][4] = {{3, 2, 1, 0}, {0, 1, 2, 3}, {1, 3, 0, 2}, {2, 0, 3, 1}};
  for (const auto& order : orders) {
    TestMachine t(1024);
    t.RunProcedure([&] {
      StartHeap();
      BlockHandle blocks[4];
      uint16_t sizes[4] = {1, 40, 81, 16};
      for (int i = 0; i < 4; ++i) blocks[i] = AllocateBlock(sizes[i]);
      // The orders free blocks before, after and between free neighbours.
      for (int i : order) ReleaseBlock(blocks[i], sizes[i]);
      EXPECT_EQ(LargestFreeBlock(), 1024);
      // Whole again: one block of the arena's size fits.
      EXPECT_NE(AllocateBlock(1024), 0);
    });
  }
}

TEST(Heap, AHoleIsReusedFirst) {
  TestMachine t(1024);
  t.RunProcedure([] {
    StartHeap();
    BlockHandle a = AllocateBlock(32);
    // Keeps the hole apart from the free space behind it. The 20 bytes below round up to 32 and
    // fill the hole exactly.
    AllocateBlock(16);
    ReleaseBlock(a, 32);
    EXPECT_EQ(AllocateBlock(20), a);
  });
}
