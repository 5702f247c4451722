/*
 * Builds kitty graphics commands as text at the end of the caller's string, without writing to the
 * terminal or keeping state. A command is its start, comma-separated keys, for a transfer a
 * semicolon and base64 data, then its end. AppendKittyShow leaves the payload and the closing
 * bytes to AppendPayload; placing and deleting close their commands themselves.
 */
#include "platform/host/frontends/terminal/kitty/kitty_graphics.h"

#include <cstdint>

namespace {

constexpr int QuietAll = 2, QuietOk = 1;  // no answers; errors only

// No comma follows the G that ends KittyCommandStart. out must not be empty, as its last byte is
// read.
void AppendKey(char key, long long value, std::string& out) {
  if (out.back() != 'G') out.push_back(',');
  out.push_back(key);
  out.push_back('=');
  out += std::to_string(value);
}

// The command of keys (already in out after its start) with data as its
// payload, in chunks: the first carries the keys, every one but the last
// m=1, and each the quiet level where it is not the default of no answers.
void AppendPayload(const std::string& data, int quiet, std::string& out) {
  std::string encoded;
  AppendBase64(data, encoded);
  size_t at = 0;
  bool first = true;
  // Runs at least once, so that empty data still closes the caller's command. 6000 bytes make 8000
  // base64 characters: 4096 with m=1, then 3904 with m=0. Data that fits one chunk carries no m.
  do {
    size_t count = encoded.size() - at < KittyChunk ? encoded.size() - at : KittyChunk;
    bool more = at + count < encoded.size();
    if (!first) out += KittyCommandStart;
    if (more || !first) AppendKey('m', more ? 1 : 0, out);
    if (!first && quiet != QuietAll) AppendKey('q', quiet, out);
    out.push_back(';');
    out.append(encoded, at, count);
    out += KittyCommandEnd;
    at += count;
    first = false;
  } while (at < encoded.size());
}

void AppendFormat(KittyFormat format, int width, int height, std::string& out) {
  AppendKey('f', (int)format, out);
  // A PNG holds its own size, so width and height go unused for it.
  if (format == KittyFormat::Rgb) {
    AppendKey('s', width, out);
    AppendKey('v', height, out);
  }
}

int Quiet(const KittyPlace& place) { return place.errorsWanted ? QuietOk : QuietAll; }

void AppendPlace(const KittyPlace& place, std::string& out) {
  if (place.placement > 0) AppendKey('p', place.placement, out);
}

void AppendLayout(const KittyPlace& place, std::string& out) {
  // Zero is the protocol's default for these keys and is left out; z may be negative too.
  if (place.offsetX > 0) AppendKey('X', place.offsetX, out);
  if (place.offsetY > 0) AppendKey('Y', place.offsetY, out);
  if (place.z != 0) AppendKey('z', place.z, out);
  AppendKey('C', 1, out);  // the cursor stays
  AppendKey('q', Quiet(place), out);
}

}  // namespace

const char KittyCommandStart[] = "\x1b_G";
const char KittyCommandEnd[] = "\x1b\\";

// The id is spelled out here and must stay equal to KittyQueryId.
const char KittyQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";

void AppendKittyShow(uint32_t id, KittyFormat format, int width, int height,
                     const std::string& data, const KittyPlace& place, std::string& out) {
  out += KittyCommandStart;
  out += "a=T";
  AppendKey('i', id, out);
  AppendPlace(place, out);
  AppendFormat(format, width, height, out);
  AppendLayout(place, out);
  AppendPayload(data, Quiet(place), out);
}

void AppendKittyPlace(uint32_t id, const KittyPlace& place, std::string& out) {
  out += KittyCommandStart;
  out += "a=p";
  AppendKey('i', id, out);
  AppendPlace(place, out);
  AppendLayout(place, out);
  out += KittyCommandEnd;
}

void AppendKittyUnplace(uint32_t id, int placement, std::string& out) {
  out += KittyCommandStart;
  out += "a=d,d=i";
  AppendKey('i', id, out);
  AppendKey('p', placement, out);
  AppendKey('q', QuietAll, out);
  out += KittyCommandEnd;
}

void AppendKittyDelete(uint32_t id, std::string& out) {
  out += KittyCommandStart;
  out += "a=d,d=I";
  AppendKey('i', id, out);
  AppendKey('q', 2, out);
  out += KittyCommandEnd;
}

void AppendKittyTransferEnd(std::string& out) {
  out += KittyCommandStart;
  out += "m=0,q=2;";
  out += KittyCommandEnd;
}
