// Work on a page that is not in the scenario's files yet: the question the
// editor asks before it is left, by the page's Back, by Ctrl+Q or by the
// window's close box.
#pragma once
#include <cstdint>
#include <string>

namespace editor {

// The modal question whose four lines are variants 0-3 of text `textId`;
// true when the answer is Yes.
bool askLeavingUnsavedWork(int32_t textId);

// The text of entry `id` on the page under any popups (level 0).
std::string pageEntryText(int32_t id);

// The close box's question: true when the run may end. On the map page, the
// world page or the sides page with work not saved, the page's question
// is asked and its No keeps the run; the map page's Yes puts the strategic
// pictures back first, as leaving the page does.
bool mayCloseWithUnsavedWork();

}  // namespace editor
