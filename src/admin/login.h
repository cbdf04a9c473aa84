#pragma once
// The login: the operators who may log in, the password check and the session values it sets.
#include <QString>
#include <QStringList>

namespace admin {

// The names of the login list: operators only, administrators first.
QStringList LoginNames();

// Checks name and password and opens the session for the year. Returns an empty text on success,
// otherwise the message the login window shows.
QString Login(const QString& name, const QString& password, int year);

// Ends the session's operator (frees CurrentOperator).
void Logout();

// The rights of an operator are made complete (missing ones added as not granted).
void AddMissingRights(int operatorKey);

} // namespace admin
