@echo off
rem Opens .tavro files with the tray tool beside this script: for this person
rem (no administrator needed), or with "register.cmd all" for every person of the
rem machine (as an administrator; Wine reads associations only from there). The
rem tray tool takes its whole command line as the file's path, so the path
rem follows the program unquoted.
set classes=HKCU\Software\Classes
if /i "%~1"=="all" set classes=HKLM\Software\Classes
reg add "%classes%\.tavro" /ve /d "Tavro.Configuration" /f >nul
if errorlevel 1 exit /b 1
reg add "%classes%\Tavro.Configuration" /ve /d "Tavro tray icon" /f >nul
if errorlevel 1 exit /b 1
reg add "%classes%\Tavro.Configuration\shell\open\command" /ve /d "\"%~dp0tavro.exe\" %%1" /f >nul
if errorlevel 1 exit /b 1
echo .tavro files now open with %~dp0tavro.exe (%classes%)
