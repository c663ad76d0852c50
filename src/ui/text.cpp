// Text lookup and the prompt line.
#include "shell/main.h"

namespace kw {

// English is the key itself; the Chinese tables come with the language code.
std::string Main::_t(const std::string& english) const { return english; }

}  // namespace kw
