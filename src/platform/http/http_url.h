// The bytes of a URL as they go on the wire.
#pragma once

#include <string>
#include <string_view>

// Every byte that is not printable ASCII, and the space, percent-encoded
// with upper-case hex digits; every other byte as given. Games hand over
// URLs with spaces and code-page bytes in them, which a request line cannot
// carry as they are.
std::string PlatformHttpEncodeUrl(std::string_view url);
