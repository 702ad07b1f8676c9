#pragma once
// The register's steps that open windows: the card's screen form of a row.

void InstallOCRegisterWindows();
