// Finding a word in the file the viewer holds, for every display's find
// prompt: which line holds it next, and the program's own keys (Down and
// PgDn, or Up and PgUp) that bring that line onto the page, so that the
// program moves as if the user had pressed them and stays as it is.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The pager's page: file line TopLine on screen row 1 (counting from 0, under
// the header), PageRows lines in all.
constexpr int FirstPageRow = 1;
constexpr int PageRows = 23;
// The longest word the prompt takes.
constexpr size_t LongestFindWord = 76;

// What a find reads: the lines as the viewer holds them and where its page
// stands. Given by the program that runs the viewer; read only while the
// run's machine is current.
class HeldLines {
 public:
  virtual ~HeldLines() = default;
  virtual int total() const = 0;  // lines held, 0 when none
  virtual int top() const = 0;    // the line on the page's first row
  // Line n (1 to total), code page 437 as stored.
  virtual std::string line(int n) const = 0;
};

// The first column of line at or after start where word stands, ASCII
// letters in either case; -1 where it does not.
int FindInLine(const std::string& line, const std::string& word, int start = 0);

// The keys that bring line onto a page whose first row shows top, of a file
// of total lines: none when it is on the page already; else the line on the
// first row, or as near it as the page can go. top becomes the page's top
// after them.
std::vector<uint16_t> KeysToShow(int& top, int total, int line);

// A word looked for and the match last shown.
class PageFind {
 public:
  struct Match {
    bool found = false;
    std::vector<uint16_t> keys;  // for the program, in order
    int row = 0;                 // where the match is then shown: screen row,
    int column = 0;              // column
    int length = 0;              // and cells
  };

  // The first line holding word (code page 437) from the page's first row
  // on (forward) or before its last row (backward). Nothing changes when
  // there is none.
  Match Find(const HeldLines& lines, const std::string& word, bool forward = true);
  // The next match of the same word after (or before) the last one, or
  // from the page when it was moved since.
  Match Next(const HeldLines& lines, bool forward);

  const std::string& word() const { return word_; }
  // Whether the highlight still stands where it was shown: the page has
  // not moved since.
  bool Shown(const HeldLines& lines) const { return line_ != 0 && lines.top() == top_; }
  Match shown() const { return shown_; }
  void Forget() { line_ = 0; }

 private:
  Match From(const HeldLines& lines, int line, int column, bool forward);

  std::string word_;
  int line_ = 0;    // of the match last shown; 0 when none
  int column_ = 0;  // of that match
  int top_ = 0;     // the page's top once the match was shown
  Match shown_;
};

// The find prompt's line as the user types it: code page 437, at most
// LongestFindWord characters.
class FindPrompt {
 public:
  void Open() {
    open_ = true;
    text_.clear();
    note_.clear();
  }
  void Close() { open_ = false; }
  bool open() const { return open_; }
  // A typed character (code page 437; 0 is dropped).
  void Type(uint8_t code) {
    note_.clear();
    if (code != 0 && text_.size() < LongestFindWord) text_ += (char)code;
  }
  void Erase() {
    note_.clear();
    if (!text_.empty()) text_.pop_back();
  }
  const std::string& text() const { return text_; }
  // Said in the prompt after a find that found nothing.
  void Note(const std::string& note) { note_ = note; }
  // Enter: the word found from the shown page on. A find that finds closes
  // the prompt, one that finds nothing says so in it, an empty word closes it.
  PageFind::Match Submit(PageFind& find, const HeldLines& lines);
  // The prompt's line as shown: "/" and the word, or the note after it.
  std::string Line() const;

 private:
  bool open_ = false;
  std::string text_;
  std::string note_;
};
