// The two test-play inspection panels: the picture panel (F7) lists every
// picture with its position, size, kind, file or text, opacity, angle,
// zoom, running motion and the events that last showed and moved it; the
// variable panel (F9) lists the normal and spare variables, the string
// variables, the system values and the system strings with their names.
// Each draws pages over a darkened copy of the screen and waits in its own
// input loop until the player closes it; no game frame runs meanwhile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/tools/info_overlay.h"

struct Picture;

// The picture panel's page, kept across openings and resets: Cancel, Ctrl
// and the right button keep it, Confirm on the last page sets it to 0.
extern int32_t gPictureListPage;
// Subtracted from every x of the variable panel; 0 for a panel opened
// from F9.
extern int32_t gVariablePanelOffset;

void DrawPictureInfoPanel();
void DrawVariableInfoPanel(bool resetOffset);

// ---- The picture panel's parts -----------------------------------------
struct PicturePanelGeometry {
  int rowHeight = 10;     // h
  int perPage = 1;        // P
  int lastPage = 0;       // L
  int miniatureDivisor = 1;  // k
};
PicturePanelGeometry PicturePanelLayout(int count, int screenHeight, int chipSize, int screenScale);
// The three text rows of one picture (row 1 by its kind).
struct PicturePanelEntry {
  std::string row1;
  std::string row2;
  std::string row3;
};
PicturePanelEntry PicturePanelEntryTexts(Picture& picture);
std::string PicturePanelFooter(int shownUpTo, int count);
// What the last drawn page showed: its number, the listed pictures' numbers
// and the footer.
struct PicturePanelPage {
  int page = 0;
  std::vector<int32_t> numbers;
  std::string footer;
};
const PicturePanelPage& LastPicturePanelPage();
// No page drawn, as when the program starts.
void ForgetPicturePanelPage();

// ---- The variable panel's parts ------------------------------------------
// The pages of the panel: each page's texts and the rows (not headers)
// drawn before it and up to its end.
struct VariablePanelPage {
  std::vector<OverlayText> texts;
  int rowsBefore = 0;
  int rowsUpTo = 0;
  // The section the page's first text belongs to (0 normal variables, 1
  // strings, 2 system values, 3 system strings): a page that opens in
  // the first section darkens what is on the screen, the others draw the
  // screen copy first.
  int firstSection = 0;
};
struct VariablePanelLayout {
  std::vector<VariablePanelPage> pages;
  int total = 1;  // T for the scroll bar, at least 1
  int pageWidth = 320;
};
VariablePanelLayout BuildVariablePanel(int screenWidth, int screenHeight, int screenScale);
