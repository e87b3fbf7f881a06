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

// `password` hashed with the salt and iteration count of `stored` (a HashPassword string):
// equal to `stored` exactly when the password matches; "" when `stored` is no such hash.
// The PostgreSQL backend checks a role's password so: the server keeps the hash and
// compares, the client derives the key.
std::string RehashLike(const std::string& password, const std::string& stored);

}  // namespace dbe
