// Which of the picture's bands (16-dot rows, one text row each) a kitty
// graphics terminal holds as images, and where it shows them. Each band's
// image has an id from its content, so a band that scrolls keeps its image
// and only its placement moves (re-placed by image and placement id); a
// band seen again while still held is placed without being sent. Images no
// longer shown stay held, the most recently shown first, up to a bound;
// older ones are deleted, so the terminal's image memory stays bounded.
// An image kept keeps one placement, hidden (under the band on top): kitty
// frees every image without a placement whenever any image is deleted.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A band's height in the picture's dots.
constexpr int KittyBandDots = 16;

// A step of an update, in the order it goes out.
struct BandStep {
  enum class Kind {
    Send,     // transmit image id (band's content) and place it
    Place,    // place held image id (moving placement if it was shown)
    Unplace,  // remove that placement, the image kept
    Hide,     // move that placement where it is hidden, the image kept
    Delete,   // delete the image and its placements, its data freed
  };
  Kind kind;
  uint32_t id;
  int placement = 0;  // Send, Place, Unplace, Hide
  int band = 0;       // Send, Place: the band's position from the top
};

class KittyBandBook {
 public:
  // Band ids lie in [FirstId, FirstId + IdSpan): clear of the small ids of
  // the display's whole-picture images, and of other programs' images on the
  // screen as far as an id can be.
  static constexpr uint32_t FirstId = 1000000, IdSpan = 9000000;

  // hiddenKept: how many images no longer shown stay held.
  explicit KittyBandBook(size_t hiddenKept) : hiddenKept_(hiddenKept) {}

  // The steps that show contents[0..count) (each band's content hash) at
  // band positions 0..count, appended to steps.
  void Show(const uint64_t* contents, int count, std::vector<BandStep>& steps);
  // The ids of every image held, appended to ids; after that nothing is
  // held or placed (the display deletes them).
  void Forget(std::vector<uint32_t>& ids);

  size_t held() const { return images_.size(); }
  // The id shown at band position band; 0 where none is.
  uint32_t PlacedAt(int band) const {
    return band < (int)placed_.size() ? placed_[(size_t)band].id : 0;
  }

 private:
  struct Image {
    uint32_t id;
    uint64_t content;
    uint64_t shownAt;  // the last Show that placed it
    int hidden;        // its hidden placement's id; 0 while shown
  };
  struct Placed {
    uint32_t id = 0;
    int placement = 0;
  };
  size_t Find(uint64_t content) const;
  size_t Add(uint64_t content);
  int FreePlacementId(uint32_t id, const std::vector<Placed>& now) const;

  std::vector<Image> images_;
  std::vector<Placed> placed_;  // by band position
  uint64_t shows_ = 0;
  size_t hiddenKept_;
};
