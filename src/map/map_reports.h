// Runtime error reports of the map: each goes through ReportRuntimeError
// with the place where the running event stands, which the shell knows and
// hands down through a seam (the map library sits below the shell).
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

// The shell installs AppendErrorLocation here at start-up; null: no place.
void SetMapErrorPlaceSource(std::function<std::string()> source);

// Reports the localized message and a detail, with the place last.
void ReportMapError(std::string_view message, std::string_view detail);

// Replaces each "%d" of a localized format with the next number and each
// "%s" with the next text, in order; "%%" becomes "%".
std::string FormatMapMessage(std::string_view format, std::initializer_list<int64_t> numbers,
                             std::initializer_list<std::string_view> texts = {});
