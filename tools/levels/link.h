// A pack carried in a link: its text deflated (zlib's format, whose check
// sum tells a damaged link) and written in base64url after "#pack=", the
// page's address before it. The page makes and opens the same links.
#pragma once
#include <string>

// `base` (the page's address, or nothing) followed by "#pack=" and the text.
std::string packLink(const std::string& text, const std::string& base);

// The text a link carries, from a whole link or the part after "#pack=";
// false with *why one line when it carries none or is damaged.
bool packFromLink(const std::string& link, std::string* text, std::string* why);
