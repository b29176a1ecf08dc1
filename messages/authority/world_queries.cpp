/*
 * Keeps the one shared query table, whose entries start null.
 */
#include "messages/authority/world_queries.h"

NetWorldQueries& GetNetWorldQueries() {
    static NetWorldQueries queries;
    return queries;
}
