#pragma once
// The platform's value types as the framework's bridges see them: on the phone these were the
// system's dictionary, array, number, string and data classes; here they are plain standard
// containers, the shape the cloud store and the push layer hand over (JSON-like values).
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

using NativeData = std::vector<uint8_t>;

class NativeValue;
using NativeArray = std::vector<NativeValue>;
// Keys enumerate in ascending byte order.
using NativeDictionary = std::map<std::string, NativeValue>;

class NativeValue {
public:
    NativeValue() = default;
    // Any integer type (int64_t is `long` here) is held as a 64-bit integer.
    template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
    NativeValue(I v) : value_(static_cast<long long>(v))
    {
    }
    NativeValue(double v) : value_(v) {}
    NativeValue(const char* v) : value_(std::string(v)) {}
    NativeValue(std::string v) : value_(std::move(v)) {}
    NativeValue(NativeArray v) : value_(std::move(v)) {}
    NativeValue(NativeDictionary v) : value_(std::move(v)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    // Each gives null when the value is of another type.
    const long long* integer() const { return std::get_if<long long>(&value_); }
    const double* real() const { return std::get_if<double>(&value_); }
    const std::string* string() const { return std::get_if<std::string>(&value_); }
    const NativeArray* array() const { return std::get_if<NativeArray>(&value_); }
    const NativeDictionary* dictionary() const { return std::get_if<NativeDictionary>(&value_); }

    bool operator==(const NativeValue& other) const { return value_ == other.value_; }
    bool operator!=(const NativeValue& other) const { return !(*this == other); }

private:
    std::variant<std::monostate, long long, double, std::string, NativeArray, NativeDictionary> value_;
};
