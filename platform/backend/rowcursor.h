#pragma once

#include "platform/backend/resultset.h"

#include <memory>

namespace db {

// A read whose rows arrive as they are asked for: result() holds the rows
// fetched so far and grows with every fetch(). The whole read sees one state
// of the database, the one of its open, so its rows and their order are those
// the same read fetched whole at that moment would give. Failures throw
// DbError.
class RowCursor {
public:
    virtual ~RowCursor() = default;
    virtual std::shared_ptr<ResultSet> result() const = 0;
    // Appends up to `rows` more rows to result(); false once the last row
    // is in (the cursor then holds nothing of the database any more).
    virtual bool fetch(int rows) = 0;
    virtual bool atEnd() const = 0;
    // The number of rows of the whole read, counted in the same state of the
    // database as the rows; -1 when the backend cannot tell without
    // fetching them.
    virtual int total() = 0;
};

} // namespace db
