#pragma once
// The kinds of online board; TYPE_DAILY and TYPE_TOTAL also index the two local best lists.

enum class eRankingType
{
  TYPE_YESTERDAY = 0,
  TYPE_DAILY = 1,
  TYPE_TOTAL = 2,
  TYPE_MAX = 3,
};
