/*
 * Holds the process-wide query-library hooks, built on first use.
 */
#include "tableforms/tf_link_tables.h"

TTfLinkQueries& TfLinkQueries()
{
    static TTfLinkQueries queries;
    return queries;
}
