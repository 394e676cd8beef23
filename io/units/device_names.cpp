// The reserved names that stand for the console and the devices.
#include "io/units/device_names.h"

#include "io/characters.h"

#include "platform/platform.h"

namespace io {

namespace {

// Pairs a reserved base name with the device code that recognizeDevice returns for it.
struct DeviceName {
    std::string_view name;
    int code;
};

// Several names share a code: AUX and LINE take the serial-port code of COM1, and PRN, COM2 to
// COM4 and LPT1 to LPT4 all take kNamedDevice.
constexpr DeviceName kDeviceNames[] = {
    {"CON", kConsoleDevice},   {"USER", kUserConsole},    {"PRN", kNamedDevice},
    {"COM1", kFirstSerialPort}, {"COM2", kNamedDevice},   {"COM3", kNamedDevice},
    {"COM4", kNamedDevice},    {"LPT1", kNamedDevice},    {"LPT2", kNamedDevice},
    {"LPT3", kNamedDevice},    {"LPT4", kNamedDevice},    {"NUL", kNullDevice},
    {"AUX", kFirstSerialPort}, {"ERR", kErrorDevice},     {"LINE", kFirstSerialPort},
};

}  // namespace

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    // Strings of different length never match; otherwise each pair of characters goes through
    // upperCase, so "nul" matches "NUL".
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperCase(a[i]) != upperCase(b[i])) return false;
    }
    return true;
}

std::optional<int> recognizeDevice(std::string& name) {
    // With no dot, rfind gives npos and the base is the whole name; "COM1.dat" gives base "COM1",
    // size 4.
    const std::size_t dot = name.rfind('.');
    const std::string_view base = std::string_view(name).substr(0, dot);
    if (base.size() != 3 && base.size() != 4) return std::nullopt;
    // "LPT1.txt", "ERR.dat" and "USER.txt" are ordinary files.
    const bool hasExtension = dot != std::string::npos && dot + 1 < name.size();
    // A dot with nothing after it is no extension, so "LPT1." is still a device; the base holds at
    // least three characters here, so name[0] exists.
    const char first = upperCase(name[0]);
    if (hasExtension && (first == 'E' || first == 'L' || first == 'U')) return std::nullopt;
    for (const DeviceName& device : kDeviceNames) {
        if (equalIgnoringCase(base, device.name)) {
            name.resize(base.size());
            return device.code;
        }
    }
    return std::nullopt;
}

std::string systemDeviceName(int code, const std::string& name) {
    // AUX and LINE carry this code too, so they are also opened as COM1.
    if (code == kFirstSerialPort) return "COM1";
    if (code == kNullDevice) return platform::nullDeviceName();
    return name;
}

}  // namespace io
