#pragma once

// The lines of a language file (PL.dat, EN.dat) by what they say. The files are the designer's and
// keep their format: one caption a line, in this order, so a translator edits text, never
// numbers. The comment gives the English file's line.
namespace zunel::lang {

enum Line : int {
    Export = 0,             // "Export"
    File,                   // "File"
    Cycle,                  // "Cycle"
    CycleAnalysis,          // "Cycle analysis"
    Language,               // "Language"
    InputParameters,        // "Input parameters"
    DynamicsAndCombustion,  // "Dynamics and combustion"
    Temperature,            // "Temperature"
    CycleList,              // "Cycle list "
    Cycles,                 // "cycles"
    WorkingChamber,         // "Working chamber"
    Filters,                // "Filters"
    Confirm,                // "Confirm"
    SelectEndDate,          // "Select the end date"
    RangeSelected,          // "Range selected – confirm"
    SetPointReached,        // "Set point reached:"
    SetPointReachedAtStart, // "Set point reached at start"
    InvalidCycleFile,       // "Invalid or incomplete cycle file."
    MeanSpread,             // "Mean T1/T2 spread: ±"
    HoldTime,               // "– hold time"
    End,                    // "End"
    Consumption,            // "Consumption"
    Start,                  // "Start"
    Burner,                 // "Burner"
    Heaters,                // "Heaters" (the heaters' series)
    LoadingFiles,           // "Loading files..."
    LoadingFilesWait,       // "Loading files, please wait..."
    HeatExchanger,          // "Heat exchanger"
    Events,                 // "Events"
    HeaterEvents,           // "Heaters" (the heaters' events)
    Fan,                    // "Fan "
    Airing,                 // "Airing"
    Channel,                // "Channel"
    ChannelShort,           // "CH"
    Outputs,                // "Outputs"
    Power,                  // "Power"
    SelectDateRange,        // "Select date range"
    DateRange,              // "Date range"
    SelectAll,              // "Select all"
    ClearAll,               // "Clear all"
    SelectOven,             // "Select oven"
    OvensInArchive,         // "Ovens in archive"
    Save,                   // "Save"
    Time,                   // "Time"
    NoDataDrive,            // "No oven data drive found."
    MissingDateOrData,      // "Missing date or data in file: "
    ImportData,             // "Import data"
    OpenFile,               // "Open file"
    LineCount
};

} // namespace zunel::lang
