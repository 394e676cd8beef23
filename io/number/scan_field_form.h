// The forms that F, E and I editing write: blanks, a sign, digits, and for
// Fw.d the point in its place with exactly d digits after it, which ends the
// field; for Ew.dEe the same followed by an exponent of a letter, a sign and
// e digits. Nearly every record of a file that a program wrote has its fields
// in these forms, and their fixed places let a whole record be checked at
// once (scan_run_form.h).
#pragma once

#include <cstdint>
#include <span>

#include "io/number/convert.h"
#include "io/number/field_scan.h"  // kNotScanned

namespace io {

// A field in its form is read from the 16 bytes that end where it ends.
inline constexpr std::int32_t kWindowSize = 16;

// Where the parts of such a field lie in a 16-byte window that ends where
// the field ends: bit i (byte i) stands for byte i of the window. A field
// (with the positions before it) of up to 32 positions can be read: what lies
// before the window, in the 16 bytes before it (the lead), must be blanks of
// the field, or positions before it.
struct FieldForm {
    bool isForm = false;             // the descriptor writes one of these forms: F, E, D, EN, ES or I
    bool integer = false;            // Iw: no point, no fraction
    bool hasEdges = false;           // positions passed before the field, or a lead: checked apart
    ItemKind itemKind = ItemKind::Real4;  // of the item the value is read for: Real4, or Integer4 for Iw
    std::int32_t exponentWidth = 0;  // Ew.dEe: the letter, the sign and e digits after the fraction
    std::int32_t width = 0;          // the positions before the field and the field's
    std::int32_t skip = 0;           // the positions before the field
    std::int32_t exponent = 0;       // Fw.d: the power of ten of the digits, -d - k
    bool hasFactor = false;          // Fw.d, Iw: 10^exponent is one of the one-product factors,
    double factor = 0;               // this one
    // How the field is read four at a time with its neighbours: kSingleFour
    // for Fw.d and Ew.dEe (for singles: digits times a factor), and
    // kFixedFour as well where that factor is fixed (Fw.d with hasFactor).
    static constexpr std::uint8_t kSingleFour = 1, kFixedFour = 2;
    std::uint8_t four = 0;
    // Of the four fields from this one on, once all four are known
    // (appendFieldForm): the ways they are all read (`four` of each), and
    // their factors.
    std::uint8_t fourFromHere = 0;
    alignas(32) double factorsFromHere[4] = {};
    std::int32_t point = 0;          // Fw.d: the point's byte; Iw: the last byte
    std::uint8_t pointByte = 0;      // Fw.d: 0xFF, the point's byte is looked at; Iw: 0
    std::uint32_t skipBits = 0;      // the positions passed before the field
    std::uint32_t fieldBits = 0;     // the field's bytes
    std::uint32_t pointBit = 0;      // Fw.d: the point's; Iw: none
    std::uint32_t leadSkipBits = 0;  // in the lead: the positions passed before the field
    std::uint32_t leadBlankBits = 0;  // in the lead: the field's first bytes, all blanks
    alignas(16) unsigned char fieldBytes[16] = {};     // 0xFF in the field's bytes
    alignas(16) unsigned char fractionBytes[16] = {};  // 0xFF in the bytes that stay where they are
    // The same in one step: byte i of the closed-up digits is byte
    // digitOrder[i] of the window, or none (0x80).
    alignas(16) unsigned char digitOrder[16] = {};
};

// The form of an Fw.d field with scale factor k, or of an Iw field,
// preceded by `skip` positions; false where the field and those positions
// take more than 32 positions, where d leaves no place for the point in the
// window, or where the power of ten is far out.
bool fixedPointForm(std::int32_t skip, std::int32_t w, std::int32_t d, std::int32_t k, FieldForm& form);
bool integerForm(std::int32_t skip, std::int32_t w, FieldForm& form);
// Ew.dEe (and D, EN, ES, which write the same form): e is 2 when absent.
bool exponentForm(std::int32_t skip, std::int32_t w, std::int32_t d, std::int32_t e, FieldForm& form);

// How many bytes before the field's end a scan may look at: the window and
// the exponent of an E field. (Of the lead it reads only the bytes of the
// field and of the positions before it.)
std::int32_t windowReach(const FieldForm& form);

}  // namespace io
