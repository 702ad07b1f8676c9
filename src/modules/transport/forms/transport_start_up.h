#pragma once
// The start-up of data transport: the main window's command "Транспорт данных" opens its window.

void InstallTransport();
