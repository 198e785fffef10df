#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class TReminderGroup;

namespace datelark {

// Finds the first group of a list by id or by name without walking the list for every event: a
// file of 20,000 groups would otherwise cost a walk per event and per row.
//
// The lists are public and edited in place (a renamed group, an appended or deleted one), so
// the index never trusts itself blindly: it is rebuilt when the list was resized or reallocated,
// a hit is checked against the group it names, and a miss is confirmed by a walk (which rebuilds
// the index when the walk finds what the index did not know).
class GroupLookup final {
public:
    using List = std::vector<std::shared_ptr<TReminderGroup>>;

    // Position of the first group with this id / name, or -1.
    int firstWithId(const List& groups, const QString& id);
    int firstWithName(const List& groups, const QString& name);

private:
    template <typename Key>
    int find(const List& groups, const QString& key, QHash<QString, int>& index, Key keyOf);
    void rebuild(const List& groups);

    QHash<QString, int> m_byId;
    QHash<QString, int> m_byName;
    const void* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_built = false;
};

}  // namespace datelark
