#pragma once
// Registers the per-dialect date format parsers, created by the composed names
// "U" + type + "DateFormatParser.T" + type + "DateFormatParser".

void RegisterDateFormatParserClasses();
