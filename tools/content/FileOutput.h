// FileOutput.h: writing generated files, creating their folders on the way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// False (and a message on standard error) when the file cannot be written.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool writeFile(const std::string& path, const std::string& text);

}  // namespace content
