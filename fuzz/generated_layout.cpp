/*
 * Builds a random format text from the fuzz input and, alongside it, the list of numeric fields
 * that a statement's items meet in order. Elements are made recursively: a data descriptor, a
 * control step with no fields, or a parenthesized group of further elements. Each element carries
 * its text and the fields of one run of it, with its repeats already expanded, so parents only
 * concatenate. makeLayout joins the top-level elements into the format, takes their fields as the
 * first pass, and derives the fields of later passes from the last top-level group.
 */
#include "fuzz/generated_layout.h"

#include <algorithm>
#include <cstdint>

namespace fuzz {

namespace {

// Keeps one pass of the format to a few hundred fields.
constexpr std::size_t kMostFieldsInAPass = 240;
// An element made at this depth is never a group, so formats nest at most three levels of
// parentheses.
constexpr int kDeepestGroup = 3;

using Fields = std::vector<LayoutField>;

// The group flag is what makeLayout uses to find where passes after the format's end restart.
struct Element {
    std::string text;
    Fields fields;  // those one run of the element meets, repeats included
    bool group = false;
};

int pick(FuzzedDataProvider& input, int low, int high) { return input.ConsumeIntegralInRange(low, high); }

// `count` runs of `fields`, unless that makes a pass too long (the count is then 1).
int repeatedWithin(const Fields& fields, int count) {
    // For example, a group of 100 fields with count 3 would meet 300 > 240 fields, so it runs once
    // instead.
    return fields.size() * static_cast<std::size_t>(std::max(count, 1)) > kMostFieldsInAPass ? 1 : count;
}

void repeat(Fields& fields, int count) {
    // The copy is needed because inserting a vector's own range into itself would invalidate the
    // iterators.
    const Fields once = fields;
    for (int i = 1; i < count; ++i) fields.insert(fields.end(), once.begin(), once.end());
}

// A repeat count written before a data descriptor or a group: mostly none.
int repeatCount(FuzzedDataProvider& input) {
    const int choice = pick(input, 0, 7);
    return choice < 4 ? 1 : choice - 3;  // 1 (written as nothing), or 1 to 4
}

std::string countText(int count, bool written) { return written ? std::to_string(count) : std::string(); }

Element dataDescriptor(FuzzedDataProvider& input) {
    Element e;
    const int kind = pick(input, 0, 5);
    const int count = repeatCount(input);
    // A count of 1 is still written now and then (one time in eight), so "1F10.3" is exercised
    // too.
    const bool countWritten = count > 1 || pick(input, 0, 7) == 0;
    LayoutField field{};
    std::string descriptor;
    switch (kind) {
    case 0: {  // Iw, Iw.m
        field = {'I', pick(input, 1, 12), 0};
        descriptor = "I" + std::to_string(field.w);
        // The minimum-digits part m ranges from 0 up to the full width.
        if (pick(input, 0, 3) == 0) descriptor += "." + std::to_string(pick(input, 0, field.w));
        break;
    }
    case 1: case 2: {  // Fw.d
        field.takes = 'R';
        field.w = pick(input, 1, 24);
        // d stays below w and at most 12; a width of 1 forces d = 0.
        field.d = pick(input, 0, std::min(field.w - 1, 12));
        descriptor = "F" + std::to_string(field.w) + "." + std::to_string(field.d);
        break;
    }
    case 3: case 4: {  // Ew.d, Ew.dEe, Dw.d
        field.takes = 'R';
        field.w = pick(input, 3, 26);
        // Widths 3 to 6 allow only d = 0; w = 10 allows d up to 4.
        field.d = pick(input, 0, std::max(field.w - 6, 0));
        const bool d = kind == 4 && pick(input, 0, 1) == 0;
        descriptor = std::string(d ? "D" : "E") + std::to_string(field.w) + "." + std::to_string(field.d);
        // Only E gets an exponent width, 1 to 4 digits; D never does.
        if (!d && pick(input, 0, 2) == 0) descriptor += "E" + std::to_string(pick(input, 1, 4));
        break;
    }
    default: {  // Gw.d
        field = {'G', pick(input, 1, 20), 0};
        field.d = pick(input, 0, std::min(field.w - 1, 9));
        descriptor = "G" + std::to_string(field.w) + "." + std::to_string(field.d);
        break;
    }
    }
    e.fields.push_back(field);
    // One field times a count of at most 4 never reaches the cap, so here runs always equals
    // count.
    const int runs = repeatedWithin(e.fields, count);
    repeat(e.fields, runs);
    e.text = countText(runs, countWritten) + descriptor;
    return e;
}

Element controlStep(FuzzedDataProvider& input) {
    Element e;
    switch (pick(input, 0, 9)) {
    // A bare X one time in four, otherwise a count of 1 to 9 before it.
    case 0: e.text = pick(input, 0, 3) == 0 ? "X" : std::to_string(pick(input, 1, 9)) + "X"; break;
    case 1: e.text = "T" + std::to_string(pick(input, 1, 60)); break;
    case 2: e.text = "TL" + std::to_string(pick(input, 1, 12)); break;
    case 3: e.text = "TR" + std::to_string(pick(input, 1, 12)); break;
    // Scale factors run from -3P to 3P, 0P included.
    case 4: e.text = std::to_string(pick(input, -3, 3)) + "P"; break;
    case 5: e.text = pick(input, 0, 1) == 0 ? "BN" : "BZ"; break;
    case 6: e.text = pick(input, 0, 2) == 0 ? "2/" : "/"; break;
    case 7: e.text = ":"; break;
    case 8: e.text = "$"; break;
    default: e.text = pick(input, 0, 1) == 0 ? "SP" : "S"; break;
    }
    return e;
}

Element element(FuzzedDataProvider& input, int depth);

// The elements of a group or of the whole format, joined by commas.
std::vector<Element> elements(FuzzedDataProvider& input, int depth) {
    std::vector<Element> list;
    const int count = pick(input, 1, depth == 0 ? 8 : 5);
    std::size_t fields = 0;
    // The limit is checked before each element is added, so a list can exceed 240 fields by the
    // last element's share.
    for (int i = 0; i < count && fields <= kMostFieldsInAPass; ++i) {
        list.push_back(element(input, depth));
        fields += list.back().fields.size();
    }
    return list;
}

std::string joined(const std::vector<Element>& list) {
    std::string text;
    for (const Element& e : list) text += (text.empty() ? "" : ",") + e.text;
    return text;
}

Element element(FuzzedDataProvider& input, int depth) {
    const int choice = pick(input, 0, 9);
    if (choice < 5) return dataDescriptor(input);
    if (choice < 8 || depth == kDeepestGroup) return controlStep(input);
    Element group;
    group.group = true;
    const std::vector<Element> inside = elements(input, depth + 1);
    for (const Element& e : inside) group.fields.insert(group.fields.end(), e.fields.begin(), e.fields.end());
    const int runs = repeatedWithin(group.fields, repeatCount(input));
    repeat(group.fields, runs);
    // Unlike a data descriptor, a group's count is written only when it is above 1, so "1(" never
    // appears.
    group.text = countText(runs, runs > 1) + "(" + joined(inside) + ")";
    return group;
}

}  // namespace

Layout makeLayout(FuzzedDataProvider& input) {
    std::vector<Element> top = elements(input, 0);
    Layout layout;
    for (const Element& e : top) layout.firstPass.insert(layout.firstPass.end(), e.fields.begin(), e.fields.end());
    // A format made only of control steps gets an F10.3 appended, which keeps the promise of at
    // least one field.
    if (layout.firstPass.empty()) {
        top.push_back(Element{"F10.3", {{'R', 10, 3}}, false});
        layout.firstPass.push_back({'R', 10, 3});
    }
    // A pass after the format's end starts at its last group (at its start
    // when it has none) and runs to its end.
    std::size_t from = 0;
    for (std::size_t i = 0; i < top.size(); ++i) {
        if (top[i].group) from = i;
    }
    // The reversion list is empty when the last group and everything after it hold only control
    // steps.
    for (std::size_t i = from; i < top.size(); ++i) {
        layout.reversion.insert(layout.reversion.end(), top[i].fields.begin(), top[i].fields.end());
    }
    layout.format = "(" + joined(top) + ")";
    return layout;
}

}  // namespace fuzz
