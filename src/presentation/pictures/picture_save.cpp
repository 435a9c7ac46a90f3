#include "presentation/pictures/picture_save.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/database/database_services.h"
#include "data/save_stream.h"
#include "kit/render/kit_render.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_conventions.h"
#include "presentation/pictures/picture_filter.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_names.h"
#include "presentation/pictures/picture_release.h"
#include "presentation/system_state.h"
#include "presentation/text/text_layout.h"

namespace {

constexpr size_t kInt32Bytes = 4;

size_t BytesLeft(const SaveStream& stream) {
  const int64_t left = static_cast<int64_t>(stream.size) - stream.position;
  return left > 0 ? static_cast<size_t>(left) : 0;
}

// Writes the fields the layout names, in order.
class PartWriter {
 public:
  explicit PartWriter(SaveStream& stream) : stream_(stream) {}
  static bool Has(int16_t) { return true; }
  void Byte(uint8_t value) { stream_.WriteByte(value); }
  void Int16(int16_t value) { stream_.WriteInt16(value); }
  void Int(int32_t value) { stream_.WriteInt32(value); }
  void Float(double value) { stream_.WriteInt32(TruncateToInt32(value)); }
  template <size_t N>
  void Ints(const int32_t (&values)[N]) {
    for (const int32_t value : values) Int(value);
  }
  template <size_t N>
  void Floats(const double (&values)[N]) {
    for (const double value : values) Float(value);
  }
  void Filters(const Picture& picture) {
    Int(static_cast<int32_t>(picture.filters.size()));
    for (const std::vector<int32_t>& filter : picture.filters) {
      Int(static_cast<int32_t>(filter.size()));
      for (const int32_t value : filter) Int(value);
    }
  }
  void MovieRowDone(const Picture&) {}

 private:
  SaveStream& stream_;
};

// Reads the fields the layout names, in order, from a save of the stream's
// version. The first read that fails ends the part: every later one is
// skipped, so the fields read so far stay.
class PartReader {
 public:
  explicit PartReader(SaveStream& stream) : stream_(stream) {}
  bool Has(int16_t version) const { return ok_ && stream_.version >= version; }
  bool Ok() const { return ok_; }
  void Byte(uint8_t& value) { ok_ = ok_ && stream_.ReadByte(value); }
  void Int16(int16_t& value) { ok_ = ok_ && stream_.ReadInt16(value); }
  void Int(int32_t& value) { ok_ = ok_ && stream_.ReadInt32(value); }
  void Float(double& value) {
    int32_t stored = 0;
    Int(stored);
    if (ok_) value = stored;
  }
  void Text(std::string& text) { ok_ = ok_ && stream_.ReadShortString(text); }
  template <size_t N>
  void Ints(int32_t (&values)[N]) {
    for (int32_t& value : values) Int(value);
  }
  template <size_t N>
  void Floats(double (&values)[N]) {
    for (double& value : values) Float(value);
  }
  // Each filter read is applied at once when the picture has an image.
  // Counts are checked against the bytes left before anything is made; an
  // entry of other than five values is read whole and kept as five.
  void Filters(Picture& picture) {
    int32_t count = 0;
    Int(count);
    if (ok_ && !CountFits(count)) return;
    for (int32_t i = 0; ok_ && i < count; ++i) {
      int32_t values = 0;
      Int(values);
      if (!ok_ || !CountFits(values)) return;
      std::vector<int32_t> filter(static_cast<size_t>(values));
      for (int32_t& value : filter) Int(value);
      if (!ok_) return;
      filter.resize(kPictureFilterValues, 0);
      picture.filters.push_back(filter);
      if (picture.image != 0 && picture.image != -1) ApplyPictureFilter(picture, filter);
    }
  }
  void MovieRowDone(Picture& picture) {
    if (ok_) picture.movieRestorePending = 1;
  }

 private:
  // A count of int32 values that the bytes left can hold; anything else is
  // a damaged save.
  bool CountFits(int32_t count) {
    if (count >= 0 && static_cast<size_t>(count) <= BytesLeft(stream_) / kInt32Bytes) return true;
    stream_.overrun = 1;
    ok_ = false;
    return false;
  }

  SaveStream& stream_;
  bool ok_ = true;
};

template <class Io, class P>
void TransferHead(Io& io, P& p) {
  io.Int(p.number);
  io.Byte(p.erasing);
  io.Byte(p.loadFailed);
  io.Int16(p.anchor);
  io.Byte(p.isText);
  io.Byte(p.isWindow);
}

template <class Io, class P>
void TransferPlace(Io& io, P& p) {
  io.Float(p.xTarget);
  io.Float(p.yTarget);
  io.Int(p.divisionsX);
  io.Int(p.divisionsY);
}

template <class Io, class P>
void TransferSettings(Io& io, P& p) {
  io.Int(p.pattern);
  io.Int(p.opacity);
  io.Int(p.blendMode);
  io.Int(p.framesLeft);
  io.Int(p.duration);
  io.Float(p.zoomX);
  io.Float(p.zoomY);
  io.Int(p.angle);
  io.Ints(p.tint);
  io.Ints(p.tintStart);
}

// The rows that later save versions added, in layout order. The effect
// groups are stored in their own orders, not the record's.
template <class Io, class P>
void TransferVersionedRows(Io& io, P& p) {
  if (io.Has(kPictureSaveEffectsVersion)) {
    io.Int(p.toneTarget);
    io.Int(p.toneStart);
    io.Int(p.toneLeft);
    io.Int(p.toneLength);
    io.Int(p.shiftTargetX);
    io.Int(p.shiftTargetY);
    io.Int(p.shiftStartX);
    io.Int(p.shiftStartY);
    io.Int(p.shiftLeft);
    io.Int(p.shiftLength);
    io.Int(p.focusTargetX);
    io.Int(p.focusStartX);
    io.Int(p.focusTargetY);
    io.Int(p.focusStartY);
    io.Int(p.focusLeft);
    io.Int(p.focusLength);
    io.Int(p.focusTargetZoom);
    io.Int(p.focusStartZoom);
  }
  if (io.Has(kPictureSaveScrollVersion)) io.Byte(p.scrollLinked);
  if (io.Has(kPictureSaveFourPointVersion)) {
    io.Byte(p.showOptionBit9);
    io.Byte(p.fourPoint);
    io.Floats(p.cornerX);
    io.Floats(p.cornerY);
  }
  if (io.Has(kPictureSaveOriginsVersion)) {
    io.Int(p.blinkColour);
    io.Int(p.blinkPeriod);
    io.Int(p.blinkPhase);
    io.Int(p.blinkMode);
  }
  if (io.Has(kPictureSaveBeatVersion)) {
    io.Int(p.beatZoomX);
    io.Int(p.beatZoomY);
    io.Int(p.beatCounter);
    io.Int(p.beatHalf);
    io.Int(p.beatPause);
  }
  if (io.Has(kPictureSaveAnimationVersion)) {
    io.Int(p.animFirst);
    io.Int(p.animLast);
    io.Int(p.animWait);
    io.Int(p.animStep);
    io.Int(p.animMode);
    io.Int(p.animPattern);
  }
  // These two rows come after rows of later versions.
  if (io.Has(kPictureSaveOriginsVersion)) {
    io.Int(p.shownByMapEvent);
    io.Int(p.shownByCommonEvent);
    io.Int(p.shownAtLine);
    io.Int(p.movedByMapEvent);
    io.Int(p.movedByCommonEvent);
    io.Int(p.movedAtLine);
  }
  if (io.Has(kPictureSaveShapeVersion)) {
    io.Int(p.shapeKind);
    io.Int(p.shapeParameter);
    io.Int(p.shapeFilled);
  }
  if (io.Has(kPictureSaveExtraEffectsVersion)) {
    io.Int(p.axisShiftTargetX);
    io.Int(p.axisShiftStartX);
    io.Int(p.axisShiftTargetY);
    io.Int(p.axisShiftStartY);
    io.Int(p.axisShiftLength);
    io.Int(p.axisShiftLeft);
    io.Int(p.extraZoomTargetX);
    io.Int(p.extraZoomStartX);
    io.Int(p.extraZoomTargetY);
    io.Int(p.extraZoomStartY);
    io.Int(p.extraZoomLength);
    io.Int(p.extraZoomLeft);
    io.Int(p.extraAngleTarget);
    io.Int(p.extraAngleStart);
    io.Int(p.extraAngleLength);
    io.Int(p.extraAngleLeft);
    io.Int(p.nearestSampling);
    io.Int(p.extraOpacityTarget);
    io.Int(p.extraOpacityStart);
    io.Int(p.extraOpacityLength);
    io.Int(p.extraOpacityLeft);
  }
  if (io.Has(kPictureSaveMovieVersion)) {
    io.Int(p.moviePosition);
    io.Int(p.movieState);
    io.Int(p.movieLoop);
    io.Int(p.movieVolume);
    io.Int(p.movieSpeed);
    io.MovieRowDone(p);
  }
  if (io.Has(kPictureSaveFiltersVersion)) {
    io.Filters(p);
    io.Int(p.rangeFlag);
    io.Int(p.sourceKind);
    io.Int(p.cutOut);
    io.Int(p.cutX);
    io.Int(p.cutWidth);
    io.Int(p.cutY);
    io.Int(p.cutHeight);
  }
}

// Makes a loaded picture's graphics again: its image from the file (a
// window's frame as 3 x 3 pieces, its drawn size kept), or its text
// measured.
void RecreateGraphics(Picture& p) {
  if (p.isText != 0) {
    p.graphicsReleased = 0;
    p.layout.speed = static_cast<double>(gSystemState.systemValue11);
    int32_t width = 0;
    int32_t height = 0;
    MeasureText(p.layout, width, height);
    p.width = p.widthStart = width;
    p.height = p.heightStart = height;
    return;
  }
  if (p.fileName.empty()) return;
  if (p.isWindow != 0) {
    const int32_t drawnWidth = p.divisionsX;
    const int32_t drawnHeight = p.divisionsY;
    if (p.fileName.front() != kSpecialNameMark) {
      LoadPictureImage(p, kWindowPiecesAcross, kWindowPiecesAcross, p.fileName);
      if (p.image != 0) p.graphicsReleased = 0;
    } else {
      // A shape: drawn, nothing to load.
      p.graphicsReleased = 0;
    }
    p.divisionsX = drawnWidth;
    p.divisionsY = drawnHeight;
    return;
  }
  LoadPictureImage(p, p.divisionsX, p.divisionsY, p.fileName);
  if (p.image == 0) return;
  p.graphicsReleased = 0;
  int32_t width = 0;
  int32_t height = 0;
  KitGetImageSize(p.image, &width, &height);
  p.widthStart = width / std::max(p.divisionsX, 1);
  p.heightStart = height / std::max(p.divisionsY, 1);
}

}  // namespace

bool WritePicture(const Picture& picture) {
  PartWriter out(gSaveStream);
  TransferHead(out, picture);
  gSaveStream.WriteShortString(picture.isText != 0 ? picture.layout.sourceText : picture.fileName);
  TransferPlace(out, picture);
  TransferSettings(out, picture);
  TransferVersionedRows(out, picture);
  return true;
}

bool ReadPicture(Picture& picture, bool recreate) {
  SaveStream& stream = gSaveStream;
  PartReader in(stream);
  TransferHead(in, picture);
  std::string text;
  in.Text(text);
  if (!in.Ok()) return false;
  if (picture.isText != 0) {
    picture.layout.sourceText =
        stream.version < kPictureSaveCurrentTextCodesVersion ? UpgradeSavedTextCodes(std::move(text)) : std::move(text);
  } else {
    picture.fileName = std::move(text);
  }
  TransferPlace(in, picture);
  if (!in.Ok()) return false;
  if (recreate) RecreateGraphics(picture);
  TransferSettings(in, picture);
  TransferVersionedRows(in, picture);
  if (!in.Ok()) return false;

  if (picture.cutOut != 0) {
    picture.width = picture.widthStart = std::min(picture.cutWidth, picture.width);
    picture.height = picture.heightStart = std::min(picture.cutHeight, picture.height);
  }
  if (stream.version >= kPictureSaveFiltersVersion) picture.anchorStart = picture.anchor;
  // Nothing can show such a picture again: a screen capture is not saved.
  if ((picture.isText == 0 && picture.fileName.empty()) || picture.sourceKind >= 1) ReleasePicture(picture);
  return true;
}

bool PictureManager::ReadAllPictures(bool recreate) {
  SaveStream& stream = gSaveStream;
  int16_t stored = 0;
  if (!stream.ReadInt16(stored)) return false;
  if (stored < 0) {
    stream.overrun = 1;
    return false;
  }
  // Read into fresh records; the list changes only when the whole list was
  // read. Each picture takes bytes, so the records made stay within what
  // the stream holds.
  std::vector<Picture> read;
  for (int16_t i = 0; i < stored; ++i) {
    if (!ReadPicture(read.emplace_back(), recreate)) return false;
  }
  for (size_t i = 1; i < read.size(); ++i) {
    if (read[i].number <= read[i - 1].number) {
      stream.overrun = 1;
      return false;
    }
  }
  std::erase_if(read, [](const Picture& picture) { return picture.loadFailed != 0; });
  pictures = std::move(read);
  RebuildIndex();
  return true;
}
