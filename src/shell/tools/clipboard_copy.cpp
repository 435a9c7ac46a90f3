/*
 * Picks the text F2 copies: the open choice's item at the cursor when the cursor indexes a valid
 * item, else the source text of a shown text picture under the mouse. Either text is unescaped
 * before it goes to CopyToClipboard.
 */
#include "shell/tools/clipboard_copy.h"

#include <string>

#include "data/files/text_output.h"
#include "data/text_search.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_property.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"

void CopyTextToClipboard() {
  if (gSelectedTextToClipboard < 1 || gClipboardEnabled < 1) return;
  const ChoiceRequest& choice = gRuntimeState.choiceRequest;
  const int32_t cursor = choice.result;
  std::string text;
  if (cursor >= 0 && cursor < kChoiceItemTextCount) {
    text = UnescapeText(choice.itemTexts[static_cast<size_t>(cursor)]);
  } else {
    std::vector<Picture>& pictures = gPictureManager.pictures;
    // Walks from the end of the list, so of two matching pictures the later one is taken.
    for (size_t i = pictures.size(); i-- > 0;) {
      Picture& picture = pictures[i];
      if (picture.isText != 0 && picture.drawState >= 1 &&
          GetPictureProperty(picture, static_cast<int32_t>(PictureProperty::kMouseOver)) >= 1) {
        text = UnescapeText(picture.layout.sourceText);
        break;
      }
    }
  }
  // An empty text is not copied.
  CopyToClipboard(text);
}
