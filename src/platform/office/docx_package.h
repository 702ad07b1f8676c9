#pragma once
// The parts of a new word-processing document: the package a word processor needs around a
// body (A4 portrait, Times New Roman), written as a .docx file.

#include <QString>

#include <string>
#include <utility>
#include <vector>

using TDocxEntries = std::vector<std::pair<std::string, std::string>>;

// The package around the body's XML (paragraphs and tables of w:body, without its sectPr).
TDocxEntries DocxPackage(const std::string& body);
// Writes the entries as a zip file; false when it cannot be written (the file may then be
// left part-written: write to a temporary name).
bool WriteDocxPackage(const QString& path, const TDocxEntries& entries);
// A document with one empty paragraph.
bool WriteBlankDocx(const QString& path);
