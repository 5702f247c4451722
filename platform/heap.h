// The run time's heap: first-fit blocks of whole paragraphs over the arena
// that the system grants, with the free list kept inside the free blocks.
#pragma once
#include <stdint.h>

// A block is named by its first paragraph plus one; 0 names no block.
typedef uint16_t BlockHandle;

void StartHeap();
int32_t LargestFreeBlock();                // bytes
BlockHandle AllocateBlock(uint16_t size);  // 0 when no block is large enough
void ReleaseBlock(BlockHandle block, uint16_t size);

void CopyToBlock(BlockHandle block, const uint8_t* source, uint16_t count);
void CopyFromBlock(BlockHandle block, uint16_t offset, uint8_t* target, uint16_t count);
