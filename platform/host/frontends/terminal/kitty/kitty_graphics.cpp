#include "platform/host/frontends/terminal/kitty/kitty_graphics.h"

#include <cstdint>

namespace {

void AppendKey(char key, int value, std::string& out) {
  if (out.back() != 'G') out.push_back(',');
  out.push_back(key);
  out.push_back('=');
  out += std::to_string(value);
}

// The command of keys (already in out after its start) with data as its
// payload, in chunks: the first carries the keys, every one but the last m=1.
void AppendPayload(const std::string& data, std::string& out) {
  std::string encoded;
  AppendBase64(data, encoded);
  size_t at = 0;
  bool first = true;
  do {
    size_t count = encoded.size() - at < KittyChunk ? encoded.size() - at : KittyChunk;
    bool more = at + count < encoded.size();
    if (!first) out += KittyCommandStart;
    if (more || !first) AppendKey('m', more ? 1 : 0, out);
    out.push_back(';');
    out.append(encoded, at, count);
    out += KittyCommandEnd;
    at += count;
    first = false;
  } while (at < encoded.size());
}

void AppendFormat(KittyFormat format, int width, int height, std::string& out) {
  AppendKey('f', (int)format, out);
  if (format == KittyFormat::Rgb) {
    AppendKey('s', width, out);
    AppendKey('v', height, out);
  }
}

}  // namespace

const char KittyCommandStart[] = "\x1b_G";
const char KittyCommandEnd[] = "\x1b\\";

const char KittyQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";

void AppendKittyShow(int id, KittyFormat format, int width, int height, const std::string& data,
                     const KittyPlace& place, std::string& out) {
  out += KittyCommandStart;
  out += "a=T";
  AppendKey('i', id, out);
  AppendFormat(format, width, height, out);
  if (place.offsetX > 0) AppendKey('X', place.offsetX, out);
  if (place.offsetY > 0) AppendKey('Y', place.offsetY, out);
  if (place.z != 0) AppendKey('z', place.z, out);
  AppendKey('C', 1, out);  // the cursor stays
  AppendKey('q', 2, out);
  AppendPayload(data, out);
}

void AppendKittyDelete(int id, std::string& out) {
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
