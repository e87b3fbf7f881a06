#pragma once
// RAII owners of libpq's objects: a result (PQclear), a connection (PQfinish) and a
// cancel request object (PQfreeCancel).
#include <libpq-fe.h>

#include <memory>

namespace dbe::pg {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
struct ConnDeleter {
    void operator()(PGconn* c) const { PQfinish(c); }
};
struct CancelDeleter {
    void operator()(PGcancel* c) const { PQfreeCancel(c); }
};

using PgResult = std::unique_ptr<PGresult, ResultDeleter>;
using PgConn = std::unique_ptr<PGconn, ConnDeleter>;
using PgCancel = std::unique_ptr<PGcancel, CancelDeleter>;

}  // namespace dbe::pg
