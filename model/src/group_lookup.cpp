#include "model/group_lookup.h"

#include "model/reminder_group.h"

namespace datelark {

void GroupLookup::rebuild(const List& groups)
{
    m_byId.clear();
    m_byName.clear();
    m_byId.reserve(qsizetype(groups.size()));
    m_byName.reserve(qsizetype(groups.size()));
    // From the last to the first, so that of duplicates the first is kept: lookups have always
    // taken the first match.
    for (std::size_t i = groups.size(); i-- > 0;) {
        m_byId.insert(groups[i]->GroupId, int(i));
        m_byName.insert(groups[i]->GroupName, int(i));
    }
    m_data = groups.data();
    m_size = groups.size();
    m_built = true;
}

template <typename Key>
int GroupLookup::find(const List& groups, const QString& key, QHash<QString, int>& index, Key keyOf)
{
    if (!m_built || m_data != groups.data() || m_size != groups.size())
        rebuild(groups);
    const auto hit = index.constFind(key);
    if (hit != index.cend() && keyOf(*groups[std::size_t(*hit)]) == key)
        return *hit;
    // A miss, or a group edited since the index was built: the walk gives the true answer.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (keyOf(*groups[i]) == key) {
            rebuild(groups);
            return int(i);
        }
    }
    if (hit != index.cend())
        rebuild(groups);
    return -1;
}

int GroupLookup::firstWithId(const List& groups, const QString& id)
{
    return find(groups, id, m_byId, [](const TReminderGroup& g) -> const QString& { return g.GroupId; });
}

int GroupLookup::firstWithName(const List& groups, const QString& name)
{
    return find(groups, name, m_byName, [](const TReminderGroup& g) -> const QString& { return g.GroupName; });
}

}  // namespace datelark
