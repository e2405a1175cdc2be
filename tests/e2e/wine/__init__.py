"""End-to-end tests of the Windows program under Wine (see conftest.py)."""
