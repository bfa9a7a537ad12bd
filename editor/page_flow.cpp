#include "editor/page_flow.h"

namespace editor {
namespace {
PageFlow gPageFlow;
}  // namespace

PageFlow& pageFlow() { return gPageFlow; }

void resetPageFlow() { gPageFlow = PageFlow{}; }

}  // namespace editor
