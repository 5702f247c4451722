#include "platform/host/frontends/terminal/kitty/kitty_bands.h"

namespace {

constexpr size_t None = (size_t)-1;

}  // namespace

size_t KittyBandBook::Find(uint64_t content) const {
  for (size_t i = 0; i < images_.size(); ++i) {
    if (images_[i].content == content) return i;
  }
  return None;
}

// A new image for content, not yet sent: its id from the content, or the
// next one free where another image has it.
size_t KittyBandBook::Add(uint64_t content) {
  uint32_t id = FirstId + (uint32_t)(content % IdSpan);
  for (bool taken = true; taken;) {
    taken = false;
    for (const Image& image : images_) taken |= image.id == id;
    if (taken) id = id + 1 == FirstId + IdSpan ? FirstId : id + 1;
  }
  images_.push_back(Image{id, content, shows_, 0});
  return images_.size() - 1;
}

// The smallest placement id that image id has in none of now.
int KittyBandBook::FreePlacementId(uint32_t id, const std::vector<Placed>& now) const {
  for (int placement = 1;; ++placement) {
    bool taken = false;
    for (const Placed& p : now) taken |= p.id == id && p.placement == placement;
    if (!taken) return placement;
  }
}

void KittyBandBook::Show(const uint64_t* contents, int count, std::vector<BandStep>& steps) {
  ++shows_;
  std::vector<uint32_t> want((size_t)count);
  std::vector<bool> sent(images_.size(), true);  // images held before are in the terminal
  for (int k = 0; k < count; ++k) {
    size_t i = Find(contents[k]);
    if (i == None) {
      i = Add(contents[k]);
      sent.push_back(false);
    }
    want[(size_t)k] = images_[i].id;
  }
  // Bands whose image is placed there already stay; the other placements,
  // hidden ones too, are loose: to be moved where their image is wanted,
  // hidden, or removed.
  struct Loose {
    uint32_t id;
    int placement;
    bool hidden;
  };
  std::vector<Placed> now((size_t)count);
  std::vector<Loose> loose;
  for (size_t k = 0; k < placed_.size(); ++k) {
    if (placed_[k].id == 0) continue;
    if (k < want.size() && placed_[k].id == want[k]) {
      now[k] = placed_[k];
    } else {
      loose.push_back(Loose{placed_[k].id, placed_[k].placement, false});
    }
  }
  for (Image& image : images_) {
    if (image.hidden != 0) loose.push_back(Loose{image.id, image.hidden, true});
    image.hidden = 0;
  }
  for (int k = 0; k < count; ++k) {
    Placed& to = now[(size_t)k];
    if (to.id != 0) continue;
    uint32_t id = want[(size_t)k];
    BandStep step{BandStep::Kind::Place, id, 0, k};
    for (Loose& p : loose) {
      if (p.id == id) {
        step.placement = p.placement;
        p.id = 0;  // taken
        break;
      }
    }
    if (step.placement == 0) {
      step.placement = FreePlacementId(id, now);
      for (size_t j = 0; j < images_.size(); ++j) {
        if (images_[j].id == id && !sent[j]) {
          step.kind = BandStep::Kind::Send;
          sent[j] = true;
        }
      }
    }
    to = Placed{id, step.placement};
    steps.push_back(step);
  }
  placed_ = now;
  // An image shown nowhere now keeps one placement, hidden (one hidden
  // already stays so); its other loose placements, and those of an image
  // still shown, go.
  size_t hidden = 0;
  for (Image& image : images_) {
    bool shown = false;
    for (const Placed& p : placed_) shown |= p.id == image.id;
    if (shown) image.shownAt = shows_;
    for (const Loose& p : loose) {
      if (p.id == image.id && p.hidden && !shown) image.hidden = p.placement;
    }
    for (const Loose& p : loose) {
      if (p.id != image.id || p.placement == image.hidden) continue;
      if (!shown && image.hidden == 0) {
        image.hidden = p.placement;
        steps.push_back(BandStep{BandStep::Kind::Hide, p.id, p.placement, 0});
      } else {
        steps.push_back(BandStep{BandStep::Kind::Unplace, p.id, p.placement, 0});
      }
    }
    hidden += !shown;
  }
  // The images shown longest ago go first.
  for (; hidden > hiddenKept_; --hidden) {
    size_t oldest = None;
    for (size_t i = 0; i < images_.size(); ++i) {
      bool shown = images_[i].shownAt == shows_;
      if (!shown && (oldest == None || images_[i].shownAt < images_[oldest].shownAt)) oldest = i;
    }
    steps.push_back(BandStep{BandStep::Kind::Delete, images_[oldest].id, 0, 0});
    images_.erase(images_.begin() + (long)oldest);
  }
}

void KittyBandBook::Forget(std::vector<uint32_t>& ids) {
  for (const Image& image : images_) ids.push_back(image.id);
  images_.clear();
  placed_.clear();
}
