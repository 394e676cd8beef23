// A run of fields in the forms F, E and I editing write, checked all at
// once: the record's bytes are classed 64 at a time and compared with the
// places the forms fix. A record whose fields are all in their forms (nearly
// every record of a file that a program wrote) then takes one check for all
// of them; where the check fails, the fields are scanned one by one.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "io/number/scan_field_form.h"

namespace io {

// The places of a run of fields, from the first position passed before its
// first field: bit i % 64 of word i / 64 stands for byte i of the run.
struct RunForm {
    static constexpr std::int32_t kMaxBytes = 2048;
    static constexpr std::int32_t kWords = kMaxBytes / 64;
    using Bits = std::uint64_t[kWords];

    std::size_t fields = 0;   // the forms it was made of
    std::int32_t length = 0;  // in bytes
    bool hasExponents = false;
    bool hasSkips = false;    // positions passed before a field
    bool plain = true;        // none of those, nor a field wider than its window
    Bits field{};             // the fields' bytes
    Bits first{};             // each field's first byte
    Bits last{};              // and its last
    Bits point{};             // the points of F, E, D, EN and ES fields
    Bits letter{};            // the exponent letters
    Bits exponentSign{};      // the exponents' signs
    Bits blank{};             // a field's bytes before its window: blanks
    Bits skip{};              // positions passed: no record end
};

// Adds the field with this form after the run's last: false, with the run
// left as it was, where it would take more than kMaxBytes.
bool extendRunForm(RunForm& run, const FieldForm& form);

// Appends a field's form to those of the fields before it, and completes
// what the form of the third field before it tells of the four from it on.
void appendFieldForm(std::vector<FieldForm>& forms, const FieldForm& form);

// How many bytes from its start a check of the run reads: whole blocks of 64.
inline std::int32_t runReach(const RunForm& run) { return (run.length + 63) / 64 * 64; }

// What the check of a run found: whether every field is in its form, and
// whether any of them was left to be found another way.
struct RunRead {
    bool inForm = false;
    bool someLeft = false;
};

// When every field of the run is in its form: inForm, with the values and
// kinds stored as the field scanner stores them (kNotScanned where a value is
// to be found another way, and then someLeft). Not inForm, with nothing
// stored, where a field is not.
// `forms` are the run's forms; `position`, its start, has at least kWindowSize bytes
// before it, run.length bytes of the record from it on and runReach(run)
// bytes in the buffer.
RunRead readRunInForm(const unsigned char* position, const RunForm& run, std::span<const FieldForm> forms,
                      std::uint32_t* values, std::uint8_t* kinds);

}  // namespace io
