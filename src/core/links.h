#pragma once
// Navigation links: screens that other screens open by key. Each subsystem registers the screens it
// builds; a link whose screen is not there yet refuses with a clear message.
#include <QString>
#include <QVariant>
#include <functional>

namespace core {

// What a link does when followed: open its screen for the key (kind: a document type where needed).
using LinkHandler = std::function<QVariant(const QVariant& key, int kind)>;

struct LinkEntry {
    QString name;      // e.g. "open sales order"
    QString right;     // right asked before opening ("" for none, "00" for the administrator only)
    QString screen;    // caption of the screen it opens
    LinkHandler handler;
};

void RegisterLink(const QString& name, const QString& right, const QString& screen, LinkHandler handler = {});
const LinkEntry* FindLink(const QString& name);
// Follows a link; without its screen: "「screen」尚未提供" and an invalid result.
QVariant FollowLink(const QString& name, const QVariant& key = {}, int kind = 0);
// The links the program declares, with the screens that exist wired in by their subsystems.
void DeclareLinks();

} // namespace core
