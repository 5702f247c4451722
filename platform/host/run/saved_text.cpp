/*
 * Turns a file's bytes into text the loader can read and words the notes about what was changed.
 * ReadAsSaved shows the order: the surveyor sees the bytes first, its Result goes to the reader's
 * Start, Take turns the same bytes, and Finish writes out what was still held. Inside the reader a
 * byte passes from TakeByte through the UTF-8 or UTF-16 decoding to TakeUnicode, then Put and
 * Emit, which also measures the lines. Code page 437 text goes straight to Put, and the Dos
 * reading is only copied and measured. Both classes keep their state between calls, so a character
 * may be split across two pieces.
 */
#include "platform/host/run/saved_text.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/host/picture/glyph_unicode.h"
#include "platform/text_file.h"
#include "viewer/line_table.h"

namespace {

constexpr uint8_t Tab = 9;
constexpr uint8_t Escape = 0x1B;
constexpr int TabStop = 8;
constexpr uint32_t NarrowLine = 80;
constexpr uint32_t ByteOrderMark = 0xFEFF;
constexpr uint32_t FirstGlyph = 0x20;
constexpr uint32_t StandInCodePoint = 0xFFFD;  // the replacement character: no glyph

// What converters write for a glyph besides its picture in the table.
constexpr std::pair<uint32_t, uint8_t> Variants[] = {
    {0x00A0, 0xFF},  // no-break space: iconv's FFh
    {0x007F, 0x7F},  // DEL, iconv's 7Fh
    {0x03B2, 0xE1},  // beta, for the sharp s's glyph
    {0x03BC, 0xE6},  // mu, for the micro sign's
    {0x2208, 0xEE},  // element of, for epsilon's
    {0x03D5, 0xED},  // phi symbol
    {0x2205, 0xED},  // empty set
    {0x2126, 0xEA},  // ohm sign, for omega's
    {0x2211, 0xE4},  // n-ary sum, for sigma's
    {0x25B6, 0x10},  // right-pointing triangle
    {0x25C0, 0x11},  // left-pointing triangle
    {0x2421, 0x7F},  // the picture for DEL
};
// Code page 437's blocks (DBh to DFh) and the box corners before them, each
// followed by a shade or a box line (B0h to BFh), are valid UTF-8: Hebrew,
// Arabic, Syriac, Thaana and NKo letters, U+0500 to U+07FF, which have no
// glyph here anyway. Text whose only characters of more than one byte are
// these is read as code page 437.
constexpr uint8_t FirstBlockPairLead = 0xD4;
constexpr uint32_t FirstControlPicture = 0x2400;  // U+2400 to U+241F: 00h to 1Fh

// The glyph table turned round, from code point to code. Once built, the code points are ascending
// and unique, which the binary search in CodeOfCharacter relies on.
struct CodeTable {
  std::vector<std::pair<uint32_t, uint8_t>> pairs;  // sorted by code point
  CodeTable() {
    // The table's own pictures first, so that a variant never replaces one.
    for (int code = 1; code < 256; ++code) {
      if (!GlyphBlank((uint8_t)code)) pairs.emplace_back(GlyphCodePoint((uint8_t)code), code);
    }
    pairs.emplace_back(FirstGlyph, FirstGlyph);
    for (const auto& variant : Variants) pairs.push_back(variant);
    for (uint32_t code = 0; code < FirstGlyph; ++code) {
      pairs.emplace_back(FirstControlPicture + code, (uint8_t)code);
    }
    // The sort has to be stable: pairs with equal code points keep the order they were added in,
    // and unique keeps the first of each run. If a glyph's own picture were U+03B2, its pair would
    // win over the variant that gives E1h.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                pairs.end());
  }
};

// Built on the first call and shared afterwards; the language runs that construction once even if
// several threads arrive together.
const CodeTable& Codes() {
  static const CodeTable table;
  return table;
}

}  // namespace

int CodeOfCharacter(uint32_t codePoint) {
  // Codes below 7Fh stand for themselves, control characters included, without a search. 7Fh
  // itself is looked up.
  if (codePoint < 0x7F) return (int)codePoint;
  const auto& pairs = Codes().pairs;
  auto at = std::lower_bound(pairs.begin(), pairs.end(), codePoint,
                             [](const auto& pair, uint32_t cp) { return pair.first < cp; });
  if (at == pairs.end() || at->first != codePoint) return -1;
  return at->second;
}

// CR LF ends and lone CRs are left out because Put passes both through unchanged in code page 437
// text. In Unicode text the encoding alone makes the answer true.
bool SavedTextReport::Differs() const {
  if (reading == FileReading::Dos) return false;
  return loneLineFeeds > 0 || crCrLfEnds > 0 || tabs > 0 || standIns > 0 ||
         survey.encoding != SavedEncoding::CodePage437;
}

// The survey.

void SavedTextSurveyor::NoteLine(bool lineFeed, bool carriageReturn) {
  // CR LF counts once: the CR counts the line and the LF right after it is passed over. Only a
  // count above MaxLines stops the survey, not one equal to it.
  if (carriageReturn || (lineFeed && !afterCarriageReturn_)) {
    if (++lines_ > (uint32_t)MaxLines) done_ = true;
  }
  afterCarriageReturn_ = carriageReturn;
}

void SavedTextSurveyor::TakeUtf16Unit(uint16_t unit) {
  if (unit == EndOfFileMark) {
    done_ = true;
    return;
  }
  // escape_ tells only of the unit just before, so it is tested before it is updated; ESC, a
  // letter, then '[' is no control sequence.
  if (escape_ && unit == '[') controlSequence_ = true;
  escape_ = unit == Escape;
  NoteLine(unit == LineFeedChar, unit == CarriageReturn);
}

void SavedTextSurveyor::Take(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count && !done_; ++i) {
    uint8_t byte = bytes[i];
    if (seen_ < sizeof head_) head_[seen_] = byte;
    if (++seen_ >= MaxSurveyBytes) done_ = true;
    // The mark can be known only at the second byte. The first has by then failed the UTF-8 check,
    // which does not matter, as Result looks at utf16_ before valid_. Skipping the second byte
    // here makes the pairs start with the third.
    if (seen_ == 2 &&
        ((head_[0] == 0xFF && head_[1] == 0xFE) || (head_[0] == 0xFE && head_[1] == 0xFF))) {
      utf16_ = true;
      bigEndian_ = head_[0] == 0xFE;
      continue;
    }
    if (utf16_) {
      if (pendingByte_ < 0) {
        pendingByte_ = byte;
        continue;
      }
      uint16_t unit =
          bigEndian_ ? (uint16_t)(pendingByte_ << 8 | byte) : (uint16_t)(byte << 8 | pendingByte_);
      pendingByte_ = -1;
      TakeUtf16Unit(unit);
      continue;
    }
    if (byte == EndOfFileMark) {
      // The text ends here, so a sequence still open is cut for good. This must be noted because
      // done_ is set next, and Result accepts an open sequence where done_ is set.
      if (continuations_ > 0) valid_ = false;
      done_ = true;
      return;
    }
    if (escape_ && byte == '[') controlSequence_ = true;
    escape_ = byte == Escape;
    NoteLine(byte == LineFeedChar, byte == CarriageReturn);
    // No longer UTF-8, but the loop goes on: the lines, the control sequence and the end mark are
    // still looked for.
    if (!valid_) continue;
    if (continuations_ > 0) {
      if (byte < lowest_ || byte > highest_) {
        valid_ = false;
        continue;
      }
      // Only the first byte after the lead can have a narrowed range; the later ones, and the next
      // sequence, start again from 80h to BFh.
      lowest_ = 0x80;
      highest_ = 0xBF;
      // C3 A9 (e with acute) has a lead below D4h and settles for UTF-8. DB BF, a full block and a
      // box corner in code page 437, does not. A complete sequence of three or four bytes settles
      // it whatever its lead.
      if (--continuations_ == 0 && (!twoBytes_ || lead_ < FirstBlockPairLead)) telling_ = true;
      continue;
    }
    if (byte < 0x80) continue;
    lead_ = byte;
    twoBytes_ = byte <= 0xDF;
    if (byte >= 0xC2 && byte <= 0xDF) {
      continuations_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      continuations_ = 2;
      if (byte == 0xE0) lowest_ = 0xA0;   // no overlong forms
      if (byte == 0xED) highest_ = 0x9F;  // no surrogates
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      continuations_ = 3;
      if (byte == 0xF0) lowest_ = 0x90;
      if (byte == 0xF4) highest_ = 0x8F;  // nothing past U+10FFFF
    } else {
      // 80h to BFh cannot begin a sequence, C0h and C1h could only begin overlong forms, and F5h
      // upwards would pass U+10FFFF.
      valid_ = false;
    }
  }
}

SavedTextSurvey SavedTextSurveyor::Result() const {
  SavedTextSurvey survey;
  survey.controlSequence = controlSequence_;
  if (utf16_) {
    survey.encoding = bigEndian_ ? SavedEncoding::Utf16BigEndian : SavedEncoding::Utf16LittleEndian;
    survey.byteOrderMark = true;
    return survey;
  }
  // The mark decides alone, even where later bytes are not valid UTF-8; the reader shows those as
  // code page 437 glyphs.
  if (seen_ >= 3 && head_[0] == 0xEF && head_[1] == 0xBB && head_[2] == 0xBF) {
    survey.encoding = SavedEncoding::Utf8;
    survey.byteOrderMark = true;
    return survey;
  }
  // A sequence cut by the end of the data is no UTF-8; one cut where the
  // survey stopped short of the end may be.
  bool valid = valid_ && (continuations_ == 0 || done_);
  // Plain ASCII is valid but has nothing telling in it, so it stays code page 437.
  if (valid && telling_) survey.encoding = SavedEncoding::Utf8;
  return survey;
}

// The reading.

void SavedTextReader::Start(FileReading reading, const SavedTextSurvey& survey) {
  *this = SavedTextReader();
  report_.reading = reading;
  lineEnds_ = reading != FileReading::Dos;
  tabs_ = reading == FileReading::AsSaved;
  // For the other readings the report keeps its default encoding, code page 437, so that Differs
  // and the notes do not speak of a decoding that was not done.
  if (reading == FileReading::AsSaved) {
    report_.survey = survey;
    unicode_ = survey.encoding != SavedEncoding::CodePage437;
  } else {
    report_.survey.controlSequence = survey.controlSequence;
  }
}

// Splits the text as the loader does: a CR ends a line, an LF right after it belongs to that end,
// and any other LF takes a column like a glyph.
void SavedTextReader::Measure(uint8_t byte) {
  if (measureEnded_) return;
  if (byte == EndOfFileMark) {
    EndMeasuredLine();
    measureEnded_ = true;
  } else if (byte == CarriageReturn) {
    EndMeasuredLine();
    measuredAfterCarriageReturn_ = true;
  } else if (byte == LineFeedChar && measuredAfterCarriageReturn_) {
    measuredAfterCarriageReturn_ = false;
  } else {
    measuredAfterCarriageReturn_ = false;
    ++measuredColumn_;
  }
}

void SavedTextReader::EndMeasuredLine() {
  // A line of exactly 80 columns is not wide; one of 81 is.
  if (measuredColumn_ > NarrowLine) {
    ++report_.wideLines;
    report_.widest = std::max(report_.widest, measuredColumn_);
  }
  measuredColumn_ = 0;
  // The loader holds no more lines than this; the rest is never shown.
  if (++measuredLines_ >= (uint32_t)MaxLines) measureEnded_ = true;
}

void SavedTextReader::Emit(uint8_t byte, std::string& out) {
  out.push_back((char)byte);
  Measure(byte);
}

// For example, in decoded text a CR is followed by U+240A, which maps to code 0Ah. Written as 0D
// 0A, the glyph would be taken for part of the line end; written as 0D 0A 0A, it keeps its column
// on the next line.
void SavedTextReader::EndLine(bool loneCarriageReturn, std::string& out) {
  Emit(CarriageReturn, out);
  // A lone CR is a line end to the loader too; in text decoded from
  // Unicode an LF may follow it as a glyph, so there each end is CR LF.
  if (!loneCarriageReturn || unicode_) Emit(LineFeedChar, out);
  column_ = 0;
}

void SavedTextReader::FlushCarriageReturns(std::string& out) {
  for (; carriageReturns_ > 0; --carriageReturns_) {
    ++report_.loneCarriageReturns;
    EndLine(true, out);
  }
}

// What a CR means depends on what follows, so up to two are held. CR CR LF is one end. CR A is a
// lone end, then A. In CR CR CR LF the third CR pushes the first out as a lone end, and the last
// two join the LF.
void SavedTextReader::Put(uint8_t code, bool control, std::string& out) {
  if (control && lineEnds_ && code == CarriageReturn) {
    if (carriageReturns_ == 2) {
      ++report_.loneCarriageReturns;
      // The oldest held CR goes out and the new one takes its place, so the count stays at two.
      EndLine(true, out);
    } else {
      ++carriageReturns_;
    }
    return;
  }
  if (control && lineEnds_ && code == LineFeedChar) {
    if (carriageReturns_ == 2) {
      ++report_.crCrLfEnds;
    } else if (carriageReturns_ == 1) {
      ++report_.crLfEnds;
    } else {
      ++report_.loneLineFeeds;
    }
    // The held CRs are part of this line end, so they are dropped here rather than flushed as ends
    // of their own.
    carriageReturns_ = 0;
    EndLine(false, out);
    return;
  }
  // Any other character settles that the held CRs were lone ends, and they must be written before
  // it.
  FlushCarriageReturns(out);
  if (control && code == EndOfFileMark) {
    Emit(code, out);
    ended_ = true;
    return;
  }
  if (control && tabs_ && code == Tab) {
    ++report_.tabs;
    // From column 10 this gives 8 - 2 = 6 spaces, up to column 16; at column 16 a tab gives a full
    // 8.
    int spaces = TabStop - (int)(column_ % TabStop);
    for (int i = 0; i < spaces; ++i) Emit(' ', out);
    column_ += (uint32_t)spaces;
    return;
  }
  // The glyphs of CR and Ctrl+Z cannot reach the loader as themselves: it
  // would end a line or the file there.
  if (!control && (code == CarriageReturn || code == EndOfFileMark)) {
    // U+240D, for example, maps to 0Dh and arrives with control false, whereas the file's own CR
    // was dealt with above.
    ++report_.standIns;
    code = StandIn;
  }
  Emit(code, out);
  ++column_;
}

void SavedTextReader::TakeUnicode(uint32_t codePoint, std::string& out) {
  if (codePoint == ByteOrderMark) return;  // no width, in an editor as here
  // Only these act as controls. A picture such as U+2409 maps to 09h too, but goes to Put as a
  // glyph and is not expanded as a tab.
  if (codePoint < FirstGlyph) {
    Put((uint8_t)codePoint, true, out);
    return;
  }
  int code = CodeOfCharacter(codePoint);
  if (code < 0) {
    // Counted here only: Put adds to standIns just for the codes of CR and Ctrl+Z, and StandIn is
    // neither.
    ++report_.standIns;
    Put(StandIn, false, out);
    return;
  }
  Put((uint8_t)code, false, out);
}

void SavedTextReader::TakeUtf16Unit(uint16_t unit, std::string& out) {
  bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
  if (highSurrogate_ != 0) {
    uint16_t first = highSurrogate_;
    highSurrogate_ = 0;
    if (low) {
      // D83D DE00 gives 10000h + (3Dh << 10) + 200h = 1F600h.
      TakeUnicode(0x10000 + ((uint32_t)(first - 0xD800) << 10) + (uint32_t)(unit - 0xDC00), out);
      return;
    }
    TakeUnicode(StandInCodePoint, out);
  }
  if (high) {
    highSurrogate_ = unit;
  } else if (low) {
    TakeUnicode(StandInCodePoint, out);
  } else {
    TakeUnicode(unit, out);
  }
}

void SavedTextReader::TakeByte(uint8_t byte, std::string& out) {
  if (!unicode_) {
    Put(byte, true, out);
    return;
  }
  if (report_.survey.encoding != SavedEncoding::Utf8) {
    if (pendingByte_ < 0) {
      pendingByte_ = byte;
      return;
    }
    bool big = report_.survey.encoding == SavedEncoding::Utf16BigEndian;
    uint16_t unit =
        big ? (uint16_t)(pendingByte_ << 8 | byte) : (uint16_t)(byte << 8 | pendingByte_);
    pendingByte_ = -1;
    TakeUtf16Unit(unit, out);
    return;
  }
  if (sequenceWanted_ > 0) {
    uint8_t lowest = 0x80, highest = 0xBF;
    // These limits must stay the same as the surveyor's, or text it judged valid would break up
    // here.
    if (sequenceLength_ == 1) {
      if (sequence_[0] == 0xE0) lowest = 0xA0;
      if (sequence_[0] == 0xED) highest = 0x9F;
      if (sequence_[0] == 0xF0) lowest = 0x90;
      if (sequence_[0] == 0xF4) highest = 0x8F;
    }
    if (byte >= lowest && byte <= highest) {
      sequence_[sequenceLength_++] = byte;
      codePoint_ = codePoint_ << 6 | (byte & 0x3F);
      if (--sequenceWanted_ == 0) {
        // Cleared before the character goes out, or the flush in Finish would write its bytes a
        // second time.
        sequenceLength_ = 0;
        TakeUnicode(codePoint_, out);
      }
      return;
    }
    // The byte that broke the sequence is not lost: it is read afresh below. C3 41 gives the glyph
    // of C3h, then A.
    FlushSequence(out);
  }
  if (byte < 0x80) {
    TakeUnicode(byte, out);
    return;
  }
  uint8_t wanted = byte >= 0xC2 && byte <= 0xDF   ? 1
                   : byte >= 0xE0 && byte <= 0xEF ? 2
                   : byte >= 0xF0 && byte <= 0xF4 ? 3
                                                  : 0;
  if (wanted == 0) {
    Put(byte, false, out);  // not UTF-8: the byte as code page 437 shows it
    return;
  }
  sequence_[0] = byte;
  sequenceLength_ = 1;
  sequenceWanted_ = wanted;
  // Keeps the lead's payload: 5, 4 or 3 bits for 1, 2 or 3 bytes to come. For E2 82 AC that is 2,
  // then 82h, then 20ACh.
  codePoint_ = byte & (0x3F >> wanted);
}

// A sequence that broke off: its bytes as code page 437 shows them.
void SavedTextReader::FlushSequence(std::string& out) {
  for (uint8_t i = 0; i < sequenceLength_; ++i) Put(sequence_[i], false, out);
  sequenceLength_ = 0;
  sequenceWanted_ = 0;
}

void SavedTextReader::Take(const uint8_t* bytes, size_t count, std::string& out) {
  size_t i = 0;
  if (report_.reading == FileReading::Dos) {
    // All bytes are copied, even past the end mark; only the measuring stops there.
    out.append((const char*)bytes, count);
    for (; i < count && !measureEnded_; ++i) Measure(bytes[i]);
    return;
  }
  size_t mark = !report_.survey.byteOrderMark                    ? 0
                : report_.survey.encoding == SavedEncoding::Utf8 ? 3
                                                                 : 2;
  // taken_ lasts between calls and counts no further than the mark, so a mark split over two
  // pieces is still skipped whole.
  for (; i < count && taken_ < mark; ++i) ++taken_;
  for (; i < count; ++i) {
    if (ended_) {
      // Past the end mark the loader reads nothing: the rest as it is.
      out.append((const char*)bytes + i, count - i);
      return;
    }
    TakeByte(bytes[i], out);
  }
}

void SavedTextReader::Finish(std::string& out) {
  if (report_.reading == FileReading::Dos) {
    EndMeasuredLineIfBegun();
    return;
  }
  // Past the end mark nothing is held: Put flushed the CRs before writing it, and the bytes after
  // it are not decoded.
  if (!ended_) {
    FlushSequence(out);
    if (pendingByte_ >= 0) {
      pendingByte_ = -1;
      TakeUnicode(StandInCodePoint, out);
    }
    if (highSurrogate_ != 0) {
      highSurrogate_ = 0;
      TakeUnicode(StandInCodePoint, out);
    }
    FlushCarriageReturns(out);
  }
  EndMeasuredLineIfBegun();
}

void SavedTextReader::EndMeasuredLineIfBegun() {
  // A last line without a line end is measured too. After a final line end the column is 0, so no
  // empty line is added.
  if (!measureEnded_ && measuredColumn_ > 0) EndMeasuredLine();
}

std::string ReadAsSaved(const std::string& bytes, FileReading reading, SavedTextReport& report) {
  const uint8_t* data = (const uint8_t*)bytes.data();
  SavedTextSurveyor surveyor;
  // For the other readings the surveyor stays unfed, and its Result is the default survey.
  if (reading == FileReading::AsSaved) surveyor.Take(data, bytes.size());
  SavedTextReader reader;
  reader.Start(reading, surveyor.Result());
  std::string out;
  reader.Take(data, bytes.size(), out);
  reader.Finish(out);
  report = reader.report();
  return out;
}

namespace {

std::string Counted(uint32_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string ReadingNote(const SavedTextReport& report, bool namesDos) {
  // --lf asked for what it got.
  if (report.reading != FileReading::AsSaved || !report.Differs()) return "";
  std::string note;
  auto add = [&note](const std::string& part) { note += (note.empty() ? "" : ", ") + part; };
  if (report.loneLineFeeds > 0 && report.crCrLfEnds > 0) {
    add("LF and CR CR LF line ends");
  } else if (report.loneLineFeeds > 0) {
    add("LF line ends");
  } else if (report.crCrLfEnds > 0) {
    add("CR CR LF line ends");
  }
  switch (report.survey.encoding) {
    case SavedEncoding::Utf8:
      add("UTF-8");
      break;
    case SavedEncoding::Utf16LittleEndian:
    case SavedEncoding::Utf16BigEndian:
      add("UTF-16");
      break;
    case SavedEncoding::CodePage437:
      break;
  }
  if (report.tabs > 0) add(Counted(report.tabs, "tab", "tabs"));
  if (report.standIns > 0) {
    add(Counted(report.standIns, "character", "characters") + " without a glyph shown as a square");
  }
  return "read as saved: " + note + (namesDos ? " (--dos reads it as DOS does)" : "");
}

std::string WideLinesNote(const SavedTextReport& report) {
  if (report.wideLines == 0) return "";
  return Counted(report.wideLines, "line is", "lines are") + " wider than 80 columns (the widest " +
         std::to_string(report.widest) + "); the columns past 80 are not shown";
}

namespace {

// Tabs need no place here: the AsSaved reading has already turned them into spaces.
bool Blank(char c) { return c == ' ' || c == '\r' || c == '\n'; }

bool NameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

bool NameChar(char c) { return NameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

}  // namespace

bool BeginsAsXml(const std::string& firstBytes) {
  SavedTextReport report;
  // Decoding first lets XML saved as UTF-16, or with a byte-order mark, be compared as plain
  // letters.
  const std::string text = ReadAsSaved(firstBytes, FileReading::AsSaved, report);
  size_t at = 0;
  while (at < text.size() && Blank(text[at])) ++at;
  // The character after the five is checked so that a longer name, such as xml-stylesheet, is not
  // taken for the declaration.
  if (text.compare(at, 5, "<?xml") == 0 && at + 5 < text.size() &&
      (Blank(text[at + 5]) || text[at + 5] == '?')) {
    return true;
  }
  if (text.compare(at, 10, "<!DOCTYPE ") == 0) return true;
  if (at + 1 >= text.size() || text[at] != '<' || !NameStart(text[at + 1])) return false;
  size_t end = at + 1;
  while (end < text.size() && NameChar(text[end])) ++end;
  // A name that runs to the end of the bytes may be cut short, so it does not count.
  if (end == text.size() || !(Blank(text[end]) || text[end] == '>' || text[end] == '/')) {
    return false;
  }
  const std::string name = text.substr(at + 1, end - at - 1);
  size_t close = text.find('>', end);
  if (close == std::string::npos) return false;
  // The name has at least one character, so the one before the bracket is always within the text.
  if (text[close - 1] == '/') return true;  // <name ... />
  // A root named movie needs its own end tag further on; a word in angle brackets within text art
  // has none as a rule.
  return text.find("</" + name + ">", close) != std::string::npos;
}
