#pragma once
// Closes a query when it goes out of scope, whatever the outcome: a lookup's query is
// closed between calls.
#include "data/Data.h"

class QueryCloser {
public:
    explicit QueryCloser(db::Query& q) : q_(q) {}
    ~QueryCloser() {
        try {
            q_.Close();
        } catch (...) {
        }
    }
    QueryCloser(const QueryCloser&) = delete;
    QueryCloser& operator=(const QueryCloser&) = delete;

private:
    db::Query& q_;
};
