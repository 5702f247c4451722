// The kitty graphics protocol's sequences as the kitty display uses them:
// an image sent in chunks of base64 and shown at the cursor, above those
// before it, placed again or moved by its placement id, and deleted. A
// command asks for no reply (q=2), or for errors only (q=1).
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/picture/base64.h"

// The pixels of a part of an image can also be replaced in place (frame
// composition, a=f), but kitty 0.26 shows such a change only when it comes
// with the image in one read, so changes go out as images of their own.

// Whether the terminal knows the protocol: a one-pixel image it is asked to
// check, not keep; a terminal that does answers with this id and OK.
constexpr int KittyQueryId = 31;
extern const char KittyQuery[];

// A command's start and end.
extern const char KittyCommandStart[];
extern const char KittyCommandEnd[];

// The largest payload of one command, in base64 bytes.
constexpr size_t KittyChunk = 4096;

enum class KittyFormat { Rgb = 24, Png = 100 };

// Where an image is shown: at the cursor, offset (offsetX, offsetY) pixels
// into its cell, above images of a lower z; as the image's placement id
// (where not 0), which a later placement of that id moves. The terminal
// answers an error (never an OK) where errorsWanted, else nothing.
struct KittyPlace {
  int offsetX = 0, offsetY = 0;
  int z = 0;
  int placement = 0;
  bool errorsWanted = false;
};

// Appends image `id` (width x height pixels of data in format) sent and
// shown at the cursor as place says, the cursor left where it is. An image
// sent with the id of one shown replaces it.
void AppendKittyShow(uint32_t id, KittyFormat format, int width, int height,
                     const std::string& data, const KittyPlace& place, std::string& out);
// Appends image id, held by the terminal, shown at the cursor as place says.
void AppendKittyPlace(uint32_t id, const KittyPlace& place, std::string& out);
// Appends the removal of image id's placement, the image kept.
void AppendKittyUnplace(uint32_t id, int placement, std::string& out);
// Appends the deletion of image id, its data freed.
void AppendKittyDelete(uint32_t id, std::string& out);
// Ends a chunked transfer that was cut short, so that the terminal takes
// what follows as commands of their own.
void AppendKittyTransferEnd(std::string& out);
