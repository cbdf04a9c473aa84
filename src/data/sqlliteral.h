#pragma once
// SQL text literals: every text the program pastes into a statement goes through here.
#include <QString>

namespace data {

// 'text' with every single quote doubled, so that any input is stored as typed.
QString SqlText(const QString& text);
// Same, for texts used inside a LIKE pattern: '%' + text + '%'.
QString SqlLikeText(const QString& text);
// Database and file names that go into statements (account-set names) must pass this check.
bool IsValidDatabaseName(const QString& name);

} // namespace data
