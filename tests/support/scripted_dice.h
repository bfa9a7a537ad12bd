// A scripted die for tests: while one lives, every roll (the shared dice and
// the local generator alike) takes the next face of its list, and it notes
// the die each roll asked for, so a test states both the rolls and which
// dice the rule threw ("d10 d20 d100 ..."). A roll past the end of the list
// fails the test and comes up as the die's top face.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/dice.h"

namespace testenv {

class ScriptedDice {
public:
    explicit ScriptedDice(std::initializer_list<int> faces) : faces_(faces) { xSetDiceFaceSource(&next, this); }
    explicit ScriptedDice(std::vector<int> faces) : faces_(std::move(faces)) { xSetDiceFaceSource(&next, this); }
    ~ScriptedDice() { xSetDiceFaceSource(nullptr, nullptr); }
    ScriptedDice(const ScriptedDice&) = delete;
    ScriptedDice& operator=(const ScriptedDice&) = delete;

    // The dice asked for so far, space-separated.
    const std::string& asked() const { return asked_; }
    // Faces of the list not rolled yet.
    size_t left() const { return faces_.size() - used_; }

private:
    static int next(void* self, int sides) {
        auto* d = static_cast<ScriptedDice*>(self);
        if (!d->asked_.empty()) d->asked_ += ' ';
        d->asked_ += 'd' + std::to_string(sides);
        if (d->used_ >= d->faces_.size()) {
            if (!d->overrun_) ADD_FAILURE() << "the scripted die ran out after: " << d->asked_;
            d->overrun_ = true;
            return sides;
        }
        const int face = d->faces_[d->used_++];
        if (face < 1 || face > sides) ADD_FAILURE() << "face " << face << " on a d" << sides;
        return face;
    }

    std::vector<int> faces_;
    size_t used_ = 0;
    bool overrun_ = false;
    std::string asked_;
};

}  // namespace testenv
