// Reading a title set's IFO file (VTS_nn_0.IFO or its BUP copy) from its
// bytes: the title set's information table (video, audio and subpicture
// attributes) and its program chain table with the cells. Every offset and
// count is checked against the bytes there are, so a damaged or crafted
// file is refused, never read past its end. (libdvdread 6.1.3's own IFO
// reader crashes on some damaged files; the library only reads the files'
// bytes through it.)
#pragma once

#include "dvd/ifo/titleset.h"

#include <optional>
#include <string>
#include <string_view>

namespace dvd {

// The title set `number` described by the IFO file `bytes`; nothing when
// the bytes are no title set's IFO file or are damaged, with the reason in
// `error`.
std::optional<TitleSet> parseTitleSetIfo(std::string_view bytes, int number,
                                         std::string *error = nullptr);

} // namespace dvd
