/*
 * Holds the design of the series filter list as one table of caption and kind per entry, in list
 * order. It is built on the first call and handed out by reference.
 */
#include "cycle/filteritems.h"

namespace zunel::cycle {

const std::array<FilterItemDesign, kFilterItemCount>& filterItemDesign() {
    using K = FilterKind;
    // The array's size fixes the count at kFilterItemCount: an extra initializer fails to compile,
    // and a missing one would leave a null caption. Captions repeat under different headers
    // ("Wymiennik"), so only the index identifies an entry.
    static const std::array<FilterItemDesign, kFilterItemCount> items = {{
        {u"Temperatura", K::Header}, {u"T1", K::Check},
        {u"T2", K::Check},           {u"T1 CH2", K::Plain},
        {u"T2 CH2", K::Plain},       {u"Palnik 1", K::Header},
        {u"Wymiennik", K::Check},    {u"Zdarzenia", K::Check},
        {u"Palnik 2", K::Header},    {u"Wymiennik", K::Check},
        {u"Zdarzenia", K::Check},    {u"Palnik 3", K::Header},
        {u"Wymiennik", K::Check},    {u"Item 13", K::Check},
        {u"P4", K::Header},          {u"Wymiennik", K::Check},
        {u"Item 16", K::Check},      {u"P5", K::Header},
        {u"Item 18", K::Check},      {u"Item 19", K::Check},
        {u"P6", K::Header},          {u"Item 21", K::Check},
        {u"Item 22", K::Check},      {u"P7", K::Header},
        {u"Item 24", K::Check},      {u"Item 25", K::Check},
        {u"P8", K::Header},          {u"Item 27", K::Check},
        {u"Item 28", K::Check},      {u"Wyjścia", K::Header},
        {u"Moc", K::Check},          {u"Grzałki", K::Check},
        {u"Wentylator", K::Check},   {u"Przewietrzanie", K::Check},
        {u"Palnik drugi", K::Check}, {u"Wentylator drugi", K::Check},
        {u"Item 36", K::Plain},      {u"Item 37", K::Plain},
        {u"Item 38", K::Plain},      {u"Item 39", K::Plain},
        {u"Item 40", K::Plain},      {u"Item 41", K::Plain},
        {u"Item 42", K::Plain},      {u"Item 43", K::Plain},
        {u"Item 44", K::Plain},      {u"Set point", K::Check},
        {u"Element CH1", K::Check},  {u"Element CH2", K::Check},
    }};
    // This is a reference to the function's static array, valid for the rest of the program. The
    // captions point at string literals with static storage.
    return items;
}

} // namespace zunel::cycle
