// What the compiler said, made readable where the learner looks: its first
// error, and the few lines the overlay shows over the picture.  The whole
// output stays as the compiler wrote it, for standard error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace live {

// The first error the compiler reported, "FILE:LINE: message"; a fatal error
// (a missing header) counts.  With no error at a line: the first line that
// names an error (the driver's, the linker's), else the last words (empty:
// nothing was said).
std::string FirstError(const std::string& log);

// The first error and its notes, one text each, as the overlay tells them:
// "FILE:LINE: ..." with the column left out; no text names a file of the
// build folder `work`, a header of `headers` is named by its name alone, and
// typographic quotes are plain ASCII ones (a terminal, or the adapter's
// font, may have no other).
std::vector<std::string> ErrorTexts(const std::string& log, const std::string& work, const std::string& headers);

// ErrorTexts wrapped for an overlay of `columns` by at most `rows`.
std::vector<std::string> ErrorLines(const std::string& log, const std::string& work, const std::string& headers,
                                    std::size_t columns = 78, std::size_t rows = 6);

// The log with every line that is no UTF-8 read as code page 866: the
// compiler quotes the learner's lines from the file as saved, in code page
// 866 when F2 saved it.
std::string LogAsUtf8(const std::string& log);

// text with the compiler's typographic quotes made plain ASCII ones.
std::string PlainQuotes(std::string_view text);

// Texts wrapped at a space to `columns` (a continuation indented), at most
// `rows` lines, the last saying when more was left for standard error.
std::vector<std::string> WrapLines(const std::vector<std::string>& texts, std::size_t columns = 78,
                                   std::size_t rows = 6);

}  // namespace live
