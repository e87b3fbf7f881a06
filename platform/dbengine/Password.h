#pragma once
// The login's password check. Internal to the engine; HashPassword and VerifyPassword are
// declared in Engine.h.
#include <string>

namespace dbe {

// The iteration count stored in a hash of HashPassword; 0 when `stored` is no such hash.
int HashIterations(const std::string& stored);

// True when `password` matches `stored`. When `stored` is no usable hash (an unknown user,
// a locked account), a key is derived with `iterations` all the same and false returned:
// the answer takes as long as for a wrong password, so it tells nothing of the name.
bool CheckPassword(const std::string& password, const std::string& stored, int iterations);

}  // namespace dbe
