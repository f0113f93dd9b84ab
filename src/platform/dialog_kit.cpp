// The host dialogs' drawing kit (dialog_kit.h). Text goes through
// Platform::drawTextColored, whose bitmap stand-in draws cells 0.6 x size
// wide: textWidth measures the same cells, so a dialog laid out without the
// TrueType font still fits what it draws.

#include "platform/dialog_kit.h"

#include <algorithm>

#include "platform/localization.h"
#include "platform/platform.h"
#include "platform/ui_text.h"

namespace zr {

// Stays null unless something points it at a vector; only the boxed text() overload then appends
// to it.
std::vector<DialogText>* s_dialogTextLog = nullptr;

DialogScale DialogScale::forOutput(int width, int height) {
    // Takes the shorter side over 720, never below 612/720: an 800x480 output gives 612/720, so a
    // size of 18 scales to 11016/720 = 15; a 1280x720 output gives 720/720, so sizes stay as they
    // are.
    return {std::max(std::min(width, height), 612), 720};
}

void DialogCanvas::fill(const SDL_Rect& r, Colour c) const {
    if (!drawing()) return;
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer, &r);
}

void DialogCanvas::frame(const SDL_Rect& r, Colour c) const {
    if (!drawing()) return;
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderDrawRect(renderer, &r);
}

int DialogCanvas::textWidth(const std::string& t, int size) const {
    // With the TrueType font the font measures. Without it, the width comes from bitmap cells 0.6
    // x size wide (size 20 gives 12), the same cells drawTextColored draws.
    if (initTtfFont(renderer)) return Platform::getTextWidth(t, size, 0);
    const int cell = int(float(size) * 0.6f);
    return Platform::getTextWidth(t, cell, cell);
}

void DialogCanvas::text(const std::string& t, int x, int y, int size, Colour c) const {
    if (drawing()) Platform::drawTextColored(renderer, t, x, y, size, c.r, c.g, c.b, c.a);
}

void DialogCanvas::text(const std::string& t, int x, int y, int size, Colour c, const SDL_Rect& box) const {
    // Empty text is neither drawn nor logged. A measuring pass or a null renderer records nothing
    // either.
    if (!drawing() || t.empty()) return;
    text(t, x, y, size, c);
    if (s_dialogTextLog) s_dialogTextLog->push_back({t, x, y, size, box});
}

void DialogCanvas::centred(const std::string& t, int left, int width, int y, int size, Colour c) const {
    // With left 100, width 200 and a text 80 wide, x = 100 + 60 = 160. A text wider than width
    // starts left of left.
    text(t, left + (width - textWidth(t, size)) / 2, y, size, c);
}

std::vector<std::string> DialogCanvas::wrap(const std::string& t, int size, int width) const {
    std::vector<std::string> lines;
    std::string line;
    const auto fits = [&](const std::string& s) { return textWidth(s, size) <= width; };
    const auto addWord = [&](const std::string& word) {
        // Runs of spaces yield empty words, which are skipped, so words are always joined by
        // exactly one space.
        if (word.empty()) return;
        const std::string joined = line.empty() ? word : line + " " + word;
        if (fits(joined)) {
            line = joined;
            return;
        }
        // A word that does not fit flushes the current line and is then laid out piece by piece;
        // its last piece stays in `line`, so the next word may join it.
        if (!line.empty()) lines.push_back(line);
        line.clear();
        // Whole code points only: a UTF-8 sequence is never split.
        for (size_t i = 0; i < word.size();) {
            size_t next = i;
            nextCodePoint(word, next);
            const std::string piece = word.substr(i, next - i);
            // A code point is placed on a line of its own even when it alone is wider than width.
            if (!line.empty() && !fits(line + piece)) {
                lines.push_back(line);
                line.clear();
            }
            line += piece;
            i = next;
        }
    };
    std::string word;
    for (char c : t) {
        if (c == ' ' || c == '\n') {
            addWord(word);
            word.clear();
            if (c == '\n') {
                // A newline always ends a line, even an empty one, so blank lines survive.
                lines.push_back(line);
                line.clear();
            }
        } else {
            word += c;
        }
    }
    addWord(word);
    // Empty input still gives one empty line, so callers never get an empty vector.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

int DialogCanvas::fittingSize(const std::string& t, int size, int least, int width) const {
    while (size > least && textWidth(t, size) > width) size--;
    return size;
}

}  // namespace zr
